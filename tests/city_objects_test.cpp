// City markers built from the main dialog's settings, their layer and material, and group nulls.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "host/faults.h"
#include "support/expect_near.h"
#include "support/module_fixture.h"
#include "support/scene_text.h"
#include "vartelv3/module/ids.h"
#include "vartelv3/scene/layers.h"
#include "vartelv3/scene/group_nulls.h"
#include "vartelv3/scene/layers.h"

using namespace vartel;

namespace {

using vtest::ExpectNear;
using vtest::FloatParam;
using vtest::Linked;

using host::BaseObject;
using host::Float;
using host::Int32;
using host::String;
using host::Vector;

// CityEntry takes the name, the longitude, then the latitude.
const CityEntry kOrigin{"Origin", "+0:0:0", "+0:0:0"};
// The helper places these at radius 100. For kParis, 48.856° and 2.352° give x =
// 100·cos(lat)·cos(lon) ≈ 65.739, y = 100·sin(lat) ≈ 75.306 and z = 100·cos(lat)·sin(lon) ≈ 2.700,
// which are the positions several tests expect.
const CityEntry kParis{"Paris", "+2:21:7", "+48:51:23"};

// HasLink is true whenever the parameter holds a Link, even a link to no object. This is how the
// failed-layer test tells "linked to nothing" apart from "never linked".
bool HasLink(const host::Node* node, Int32 id) {
  const host::Value v = node->GetParameter(id);
  return std::holds_alternative<host::Link>(v);
}

// The walk is depth-first, each object before its children, so two scenes compare equal only when
// both their order and their nesting match.
void CollectObjects(const std::vector<BaseObject*>& level, std::vector<BaseObject*>& out) {
  for (BaseObject* o : level) {
    out.push_back(o);
    CollectObjects(o->Children(), out);
  }
}

std::vector<BaseObject*> AllObjects(const host::Document& doc) {
  std::vector<BaseObject*> out;
  CollectObjects(doc.Objects(), out);
  return out;
}

class CityObjectsTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    main = &OpenMain();
  }

  void ChooseSphere() { ASSERT_TRUE(main->UserSet(IDC_CITY_OBJECT_SPHERE, Int32{1})); }

  // A marker with globe radius 100, city radius 2.5 and a flat map of 1200 by 600.
  BaseObject* Create(const String& country, const CityEntry& entry, BaseObject* parent = nullptr, bool globe = true) {
    // The last two arguments, 600 and 300, are half the 1200 by 600 map. The marker is then looked
    // up by the name "country - city". So when an object of that name already exists, the helper
    // returns that object.
    main->CreateCityObject(country, entry, 100.0, 2.5, parent, globe, 600.0, 300.0);
    return Doc().SearchObject(country + " - " + entry.name);
  }

  // Only the top level of the layer list is searched. The helper returns nullptr when no layer
  // there is named CityLayer.
  host::Layer* CityLayer() {
    for (host::Layer* layer : Doc().GetLayerHead()->Layers()) {
      if (layer->Name() == String("CityLayer")) return layer;
    }
    return nullptr;
  }

  MainDialog* main = nullptr;
};

struct PlaceCase {
  const char* latitude;
  const char* longitude;
  bool globe;
  Vector expected;
  Float tolerance;
};

// On the globe, x = r·cos(lat)·cos(lon), y = r·sin(lat) and z = r·cos(lat)·sin(lon). The 6.1e-15
// values come from cos(90°) in floating point. On the flat map, x = lon/180·600 and z =
// lat/90·300. For example, lat 45 and lon -90 give (-300, 0, 150).
TEST_F(CityObjectsTest, MarkersStandOnTheGlobeOrTheFlatMap) {
  const PlaceCase cases[] = {
      {"+0:0:0", "+0:0:0", true, {100.0, 0.0, 0.0}, 1e-12},
      {"+90:0:0", "+0:0:0", true, {6.1e-15, 100.0, 0.0}, 1e-15},
      {"+0:0:0", "+90:0:0", true, {6.1e-15, 0.0, 100.0}, 1e-15},
      {"+48:51:23", "+2:21:7", true, {65.739, 75.306, 2.700}, 5e-4},
      {"+0:0:0", "+180:0:0", false, {600.0, 0.0, 0.0}, 1e-12},
      {"-90:0:0", "+0:0:0", false, {0.0, 0.0, -300.0}, 1e-12},
      {"+45:0:0", "-90:0:0", false, {-300.0, 0.0, 150.0}, 1e-12},
  };
  int i = 0;
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.latitude << " " << c.longitude << (c.globe ? " globe" : " flat"));
    // Each case uses a distinct city name, so each Create builds a new marker instead of returning
    // the one made in the case before.
    const String city = String::FromInt(i++);
    BaseObject* marker = Create("Land", CityEntry(city, c.longitude, c.latitude), nullptr, c.globe);
    ASSERT_NE(marker, nullptr);
    ExpectNear(marker->GetPosition(), c.expected, c.tolerance);
    if (!c.globe) {
      EXPECT_EQ(marker->GetPosition().y, 0.0);  // the map lies in the plane y = 0
    }
  }
}

// With radius 250.75, the marker stands at x = 250 because the radius is read as a whole number.
// The sphere radius 4.25 reaches parameter 1110 unchanged. The mid point height of 999 does not
// move the marker.
TEST_F(CityObjectsTest, PlaceCityReadsTheDialogsSettings) {
  // The globe radius is read as a whole number, the other settings as floats: fractions show
  // which read each one gets.
  ASSERT_TRUE(main->SetFloat(IDC_GLOBE_RADIUS, 250.75, 0.0, 1e18, 1.0, host::kFormatFloat));
  ASSERT_TRUE(main->UserSet(IDC_CITY_SPHERE_RADIUS, 4.25));
  ASSERT_TRUE(main->UserSet(IDC_MID_POINT_HEIGHT, 999.0));
  ASSERT_TRUE(main->PlaceCity("Land", kOrigin, nullptr));
  BaseObject* onGlobe = Doc().SearchObject("Land - Origin");
  ASSERT_NE(onGlobe, nullptr);
  ExpectNear(onGlobe->GetPosition(), {250.0, 0.0, 0.0}, 1e-12);
  EXPECT_EQ(FloatParam(onGlobe, 1110), 4.25);

  ASSERT_TRUE(main->UserSet(IDC_PROJECTION_FLAT, Int32{1}));
  ASSERT_TRUE(main->UserSet(IDC_HORIZONTAL_WIDTH, 1000.5));
  ASSERT_TRUE(main->UserSet(IDC_VERTICAL_HEIGHT, 500.5));
  ASSERT_TRUE(main->PlaceCity("Land", CityEntry("Corner", "+180:0:0", "-90:0:0"), nullptr));
  BaseObject* onMap = Doc().SearchObject("Land - Corner");
  ASSERT_NE(onMap, nullptr);
  // Half of 1000.5 is 500.25, which is where longitude 180 lands. Half of 500.5 is 250.25, and
  // latitude -90 gives -250.25.
  ExpectNear(onMap->GetPosition(), {500.25, 0.0, -250.25}, 1e-12);
}

TEST_F(CityObjectsTest, NullMarkerIsNamedLayeredAndInsertedFirst) {
  BaseObject* group = CreateGroupNull("Group");
  ASSERT_NE(group, nullptr);
  const auto changes = Doc().ChangeCount();
  BaseObject* first = Create("France", kParis, group);
  BaseObject* second = Create("Nowhere", kOrigin, group);
  BaseObject* top = Create("Top", kOrigin);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(top, nullptr);
  // The three markers raise the change count by exactly 3, one for each marker.
  EXPECT_EQ(Doc().ChangeCount(), changes + 3);

  EXPECT_EQ(first->Name(), String("France - Paris"));
  EXPECT_EQ(first->Type(), host::kTypeNull);
  EXPECT_EQ(FloatParam(first, 1110), 2.5);
  EXPECT_TRUE(first->Tags().empty());
  EXPECT_TRUE(Doc().Materials().empty());

  // Each marker is inserted as the first child of its parent, so the later one comes first. A
  // marker without a parent goes first at the top level.
  EXPECT_EQ(group->Children(), (std::vector<BaseObject*>{second, first}));
  EXPECT_EQ(Doc().Objects(), (std::vector<BaseObject*>{top, group}));

  host::Layer* layer = CityLayer();
  ASSERT_NE(layer, nullptr);
  for (BaseObject* marker : {first, second, top}) EXPECT_EQ(Linked(marker, host::kParamLayer), layer);
  EXPECT_EQ(Doc().GetLayerHead()->Layers().size(), 1u);
}

TEST_F(CityObjectsTest, AnExistingObjectOfTheNameIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<BaseObject*()> makeExisting;
  };
  const Case cases[] = {
      {"marker in another group",
       [this] {
         BaseObject* group = CreateGroupNull("Group");
         return Create("France", kParis, group);
       }},
      {"another kind of object",
       [this] {
         BaseObject* cube = BaseObject::Alloc(host::kTypeExtrude);
         cube->SetName("France - Paris");
         Doc().InsertObject(cube);
         return cube;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::ResetActiveDocument();
    ChooseSphere();
    BaseObject* existing = c.makeExisting();
    ASSERT_NE(existing, nullptr);
    const auto objects = AllObjects(Doc());
    const auto layers = Doc().GetLayerHead()->Layers().size();
    const Vector position = existing->GetPosition();
    const auto changes = Doc().ChangeCount();

    // The helper is called with globe set to false, yet the existing object keeps its position. No
    // object, layer, tag or change is added.
    EXPECT_EQ(Create("France", kParis, nullptr, false), existing);

    EXPECT_EQ(AllObjects(Doc()), objects);
    EXPECT_EQ(Doc().GetLayerHead()->Layers().size(), layers);
    EXPECT_EQ(existing->GetPosition(), position);
    // The sphere chosen before the first case's marker was made gives that marker its one texture
    // tag. The foreign extrude object has no tag.
    EXPECT_EQ(existing->Tags().size(), existing->Type() == host::kTypeSphere ? 1u : 0u);
    EXPECT_EQ(Doc().ChangeCount(), changes);
  }
}

TEST_F(CityObjectsTest, LinkedObjectIsClonedEvenWithTheSphereChosen) {
  BaseObject* original = BaseObject::Alloc(host::kTypeExtrude);
  original->SetName("Pin");
  original->SetParameter(1110, 7.5);
  BaseObject* child = BaseObject::Alloc(host::kTypeSpline);
  child->InsertUnder(original);
  Doc().InsertObject(original);
  ASSERT_TRUE(main->UserLink(IDC_CITY_OBJECT_LINK, original));
  ChooseSphere();

  // The linked object is cloned instead of a sphere being built. The clone keeps its own type, its
  // 7.5 in parameter 1110 and its child, and gets no tag or material. It is still placed and put
  // on CityLayer, while the original keeps its name and position and stays unlinked.
  BaseObject* marker = Create("France", kParis);
  ASSERT_NE(marker, nullptr);
  EXPECT_NE(marker, original);
  EXPECT_EQ(marker->Type(), host::kTypeExtrude);
  EXPECT_EQ(FloatParam(marker, 1110), 7.5);
  EXPECT_EQ(marker->Children().size(), 1u);
  EXPECT_TRUE(marker->Tags().empty());
  EXPECT_TRUE(Doc().Materials().empty());
  ExpectNear(marker->GetPosition(), {65.739, 75.306, 2.700}, 5e-4);
  EXPECT_EQ(Linked(marker, host::kParamLayer), CityLayer());

  EXPECT_EQ(original->Name(), String("Pin"));
  EXPECT_EQ(original->GetPosition(), Vector());
  EXPECT_FALSE(HasLink(original, host::kParamLayer));
}

TEST_F(CityObjectsTest, SpheresShareOneRedCityMaterial) {
  ChooseSphere();
  BaseObject* paris = Create("France", kParis);
  BaseObject* origin = Create("Nowhere", kOrigin);
  ASSERT_NE(paris, nullptr);
  ASSERT_NE(origin, nullptr);

  // The second sphere reuses the first sphere's material, so only one exists. Its parameter 2100
  // holds pure red.
  ASSERT_EQ(Doc().Materials().size(), 1u);
  const host::Material* material = Doc().Materials().front();
  EXPECT_EQ(material->Name(), String("vartel_city_material"));
  EXPECT_EQ(material->Type(), host::kTypeMaterial);
  EXPECT_EQ(material->GetParameter(2100), host::Value(Vector(1.0, 0.0, 0.0)));

  for (BaseObject* sphere : {paris, origin}) {
    EXPECT_EQ(sphere->Type(), host::kTypeSphere);
    EXPECT_EQ(FloatParam(sphere, 1110), 2.5);
    ASSERT_EQ(sphere->Tags().size(), 1u);
    EXPECT_EQ(sphere->Tags().front()->Type(), host::kTypeTextureTag);
    EXPECT_EQ(Linked(sphere->Tags().front(), 1010), material);
  }
}

// Each new layer is inserted first, so ConnectionLayer ends up ahead of CityLayer. Colours use a 0
// to 255 scale, and bit 2 is set on creation.
TEST_F(CityObjectsTest, LayersAreMadeOnceWithTheirColours) {
  host::Layer* city = GetOrCreateLayer("CityLayer");
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(Doc().GetLayerHead()->First(), city);
  EXPECT_EQ(city->Name(), String("CityLayer"));
  EXPECT_EQ(city->GetSettings(&Doc(), 1).color, Vector(0.0, 255.0, 0.0));
  EXPECT_NE(city->Bits() & 2, 0);

  host::Layer* connection = GetOrCreateLayer("ConnectionLayer");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->GetSettings(&Doc(), 1).color, Vector(255.0, 0.0, 0.0));
  EXPECT_NE(connection->Bits() & 2, 0);
  EXPECT_EQ(Doc().GetLayerHead()->Layers(), (std::vector<host::Layer*>{connection, city}));

  // Found again by name and returned as the user left them.
  host::LayerSettings changed = city->GetSettings(&Doc(), 1);
  changed.color = Vector(1.0, 2.0, 3.0);
  city->SetSettings(&Doc(), changed);
  city->SetBits(0);
  // Asking again by name returns the same layer. The colour and bits the user changed are left as
  // they are.
  EXPECT_EQ(GetOrCreateLayer("CityLayer"), city);
  EXPECT_EQ(GetOrCreateLayer("ConnectionLayer"), connection);
  EXPECT_EQ(city->GetSettings(&Doc(), 1).color, Vector(1.0, 2.0, 3.0));
  EXPECT_EQ(city->Bits(), 0);
  EXPECT_EQ(Doc().GetLayerHead()->Layers().size(), 2u);
}

// Only top-level layers are matched by name. The CityLayer nested under Outer is ignored, and a
// new top-level one is made and put first, which leaves two top-level layers.
TEST_F(CityObjectsTest, LayersNestedUnderOthersAreNotFound) {
  host::Layer* outer = host::Layer::Alloc();
  outer->SetName("Outer");
  Doc().GetLayerHead()->Insert(outer);
  host::Layer* nested = host::Layer::Alloc();
  nested->SetName("CityLayer");
  Doc().GetLayerHead()->Insert(nested, outer);

  host::Layer* city = GetOrCreateLayer("CityLayer");
  EXPECT_NE(city, nested);
  EXPECT_EQ(Doc().GetLayerHead()->First(), city);
  EXPECT_EQ(Doc().GetLayerHead()->Layers().size(), 2u);
}

// Group nulls are never reused by name. Each call inserts a new one ahead of the ones before it.
TEST_F(CityObjectsTest, GroupNullsOfOneNameAreTwoNewerFirst) {
  BaseObject* older = CreateGroupNull("France");
  BaseObject* newer = CreateGroupNull("France");
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  EXPECT_NE(older, newer);
  EXPECT_EQ(Doc().Objects(), (std::vector<BaseObject*>{newer, older}));
  for (BaseObject* group : {older, newer}) {
    EXPECT_EQ(group->Type(), host::kTypeNull);
    EXPECT_EQ(group->Name(), String("France"));
  }
}

TEST_F(CityObjectsTest, AFailedMarkerAllocationBuildsNothing) {
  struct Case {
    const char* what;
    bool sphere;
    bool linked;
    std::function<void()> arm;
  };
  const Case cases[] = {
      {"null", false, false, [] { host::faults::FailObjectType(host::kTypeNull); }},
      {"sphere", true, false, [] { host::faults::FailObjectType(host::kTypeSphere); }},
      {"clone", true, true, [] { host::faults::FailAll(host::AllocKind::kClone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Faults are reset before the document is reset, so one case's armed failure does not leak
    // into the next.
    host::faults::Reset();
    host::ResetActiveDocument();
    ASSERT_TRUE(main->UserSet(c.sphere ? IDC_CITY_OBJECT_SPHERE : IDC_CITY_OBJECT_NULL, Int32{1}));
    BaseObject* pin = BaseObject::Alloc(host::kTypeExtrude);
    Doc().InsertObject(pin);
    // The pin is linked only in the clone case. Otherwise the link is cleared, so a null or a
    // sphere is built.
    ASSERT_TRUE(main->UserLink(IDC_CITY_OBJECT_LINK, c.linked ? pin : nullptr));
    const auto changes = Doc().ChangeCount();
    c.arm();

    // When the marker itself cannot be allocated, Create finds nothing. The scene keeps only the
    // pin, no material is made and no change is counted.
    EXPECT_EQ(Create("France", kParis), nullptr);
    EXPECT_EQ(AllObjects(Doc()), (std::vector<BaseObject*>{pin}));
    EXPECT_TRUE(Doc().Materials().empty());
    EXPECT_EQ(Doc().ChangeCount(), changes);
  }
}

TEST_F(CityObjectsTest, AFailedMaterialOrTagLeavesAnUntaggedSphereUnannounced) {
  for (host::AllocKind kind : {host::AllocKind::kMaterial, host::AllocKind::kTag}) {
    SCOPED_TRACE(static_cast<int>(kind));
    host::faults::Reset();
    host::ResetActiveDocument();
    ChooseSphere();
    const auto changes = Doc().ChangeCount();
    host::faults::FailAll(kind);

    BaseObject* sphere = Create("France", kParis);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->Type(), host::kTypeSphere);
    ExpectNear(sphere->GetPosition(), {65.739, 75.306, 2.700}, 5e-4);
    EXPECT_EQ(Linked(sphere, host::kParamLayer), CityLayer());
    EXPECT_NE(CityLayer(), nullptr);
    EXPECT_TRUE(sphere->Tags().empty());
    // A failed material leaves no material. A failed tag still leaves the one material, so the
    // material exists before the tag is needed. In both cases the sphere stands in place on
    // CityLayer, but no change is counted.
    EXPECT_EQ(Doc().Materials().size(), kind == host::AllocKind::kMaterial ? 0u : 1u);
    EXPECT_EQ(Doc().ChangeCount(), changes);
  }
}

TEST_F(CityObjectsTest, AFailedLayerLeavesTheMarkerOnNoLayer) {
  // With layer allocation failing, the marker is still made. Its layer parameter holds a link to
  // nothing, and GetOrCreateLayer answers nullptr for any name while the fault stays armed.
  host::faults::FailAll(host::AllocKind::kLayer);
  BaseObject* marker = Create("France", kParis);
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(HasLink(marker, host::kParamLayer));
  EXPECT_EQ(Linked(marker, host::kParamLayer), nullptr);
  EXPECT_TRUE(Doc().GetLayerHead()->Layers().empty());
  EXPECT_EQ(GetOrCreateLayer("ConnectionLayer"), nullptr);
}

}  // namespace
