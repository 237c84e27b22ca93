// Documents: layers, materials, time, change notifications and the active document.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/faults.h"

namespace host {
namespace {

// Fixture that gives each test a fresh Document and clears injected allocation faults both before
// and after it, so a failure armed in one test never reaches the next.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { faults::Reset(); }
  void TearDown() override { faults::Reset(); }

  // Allocates a named layer and hands it to the document's layer head. With no predecessor the
  // layer goes first in its level, and a parent puts it among that parent's children. Callers keep
  // layer faults off, because the result goes straight into SetName.
  Layer* NewLayer(const char* name, Layer* parent = nullptr, Layer* pred = nullptr) {
    Layer* layer = Layer::Alloc();
    layer->SetName(name);
    doc.GetLayerHead()->Insert(layer, parent, pred);
    return layer;
  }

  // Works like NewLayer for materials: InsertMaterial with no predecessor puts the new material at
  // the head of the document's list.
  Material* NewMaterial(const char* name, Material* pred = nullptr) {
    Material* mat = Material::Alloc(kTypeMaterial);
    mat->SetName(name);
    doc.InsertMaterial(mat, pred);
    return mat;
  }

  Document doc;
};

// Turns a node list into UTF-8 names, so that a whole ordering can be checked with one EXPECT_EQ.
template <typename T>
std::vector<std::string> Names(const std::vector<T*>& list) {
  std::vector<std::string> names;
  for (const T* node : list) names.push_back(node->Name().ToUtf8());
  return names;
}

// ---- layers ----

TEST_F(DocumentTest, NewLayerGoesFirstUnlessGivenAPredecessor) {
  Layer* city = NewLayer("CityLayer");
  Layer* connection = NewLayer("ConnectionLayer");
  // Each layer inserted without a predecessor goes in front, so the later "ConnectionLayer" is now
  // first.
  EXPECT_EQ(doc.GetLayerHead()->First(), connection);
  // With city as predecessor, Third lands right behind it, which gives Connection, City, Third.
  NewLayer("Third", nullptr, city);
  EXPECT_EQ(Names(doc.GetLayerHead()->Layers()), (std::vector<std::string>{"ConnectionLayer", "CityLayer", "Third"}));

  // Walking the top level from the first layer through the next siblings.
  std::vector<std::string> walked;
  for (Layer* layer = doc.GetLayerHead()->First(); layer; layer = layer->Next()) walked.push_back(layer->Name().ToUtf8());
  EXPECT_EQ(walked, (std::vector<std::string>{"ConnectionLayer", "CityLayer", "Third"}));

  // Nested layers are not part of that walk.
  Layer* inner = NewLayer("Inner", city);
  // Inner2 follows inner inside city. Down gives the first child, Up gives the parent and Next
  // stays within one level, so city's next is still Third.
  Layer* inner2 = NewLayer("Inner2", city, inner);
  EXPECT_EQ(city->Down(), inner);
  EXPECT_EQ(inner->Up(), city);
  EXPECT_EQ(inner->Next(), inner2);
  EXPECT_EQ(inner2->Next(), nullptr);
  EXPECT_EQ(city->Next()->Name(), String("Third"));
}

TEST_F(DocumentTest, LayerKeepsItsSettingsAndBits) {
  Layer* layer = NewLayer("CityLayer");
  // A fresh layer reports view and render on and locked off. Settings read back after SetSettings
  // keep the new colour and the flags that were not touched.
  LayerSettings settings = layer->GetSettings(&doc, 1);
  EXPECT_TRUE(settings.view);
  EXPECT_TRUE(settings.render);
  settings.color = Vector(0, 255.0, 0);
  layer->SetSettings(&doc, settings);
  const LayerSettings kept = layer->GetSettings(&doc, 1);
  EXPECT_EQ(kept.color, Vector(0, 255.0, 0));
  EXPECT_TRUE(kept.view);
  EXPECT_FALSE(kept.locked);

  // SetBits replaces the whole set, so adding kBitActive needs the old bits ORed in; the result
  // holds both 8 and kBitActive.
  layer->SetBits(8);
  layer->SetBits(layer->Bits() | kBitActive);
  EXPECT_EQ(layer->Bits(), 8 | kBitActive);
  EXPECT_EQ(layer->Kind(), NodeKind::kLayer);
}

TEST_F(DocumentTest, FreedLayerLeavesTheListAndTheHeadFreesTheRest) {
  Layer* a = NewLayer("a");
  Layer* b = NewLayer("b");
  Layer* child = NewLayer("child", a);
  // Free unlinks b from its level and sets the caller's pointer to null.
  Layer::Free(b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(Names(doc.GetLayerHead()->Layers()), (std::vector<std::string>{"a"}));

  // Moving a layer takes it out of its old place.
  doc.GetLayerHead()->Insert(child);
  EXPECT_EQ(a->Down(), nullptr);
  EXPECT_EQ(doc.GetLayerHead()->First(), child);
  EXPECT_EQ(child->Next(), a);

  // A head frees its layers with their children.
  Layer* gone = nullptr;
  Layer* goneChild = nullptr;
  {
    // A document made in this scope destroys its layer head when the scope ends. IsAlive confirms
    // that the parent and its nested child are both freed.
    Document temporary;
    gone = Layer::Alloc();
    temporary.GetLayerHead()->Insert(gone);
    goneChild = Layer::Alloc();
    temporary.GetLayerHead()->Insert(goneChild, gone);
    EXPECT_TRUE(Node::IsAlive(goneChild));
  }
  EXPECT_FALSE(Node::IsAlive(gone));
  EXPECT_FALSE(Node::IsAlive(goneChild));
}

// ---- materials ----

TEST_F(DocumentTest, MaterialsJoinAtTheHeadAndAreFoundByExactName) {
  // Duplicate names are allowed, and each insert without a predecessor goes to the head.
  Material* first = NewMaterial("vartel_city_material");
  Material* second = NewMaterial("vartel_city_material");
  NewMaterial("Vartel_City_Material");
  // With second as predecessor, "after" lands right behind second and ahead of the older first.
  NewMaterial("after", second);
  EXPECT_EQ(Names(doc.Materials()),
            (std::vector<std::string>{"Vartel_City_Material", "vartel_city_material", "after", "vartel_city_material"}));
  // SearchMaterial compares exact, case-sensitive whole names and returns the earliest match in
  // list order, which is second. The prefix "vartel_city" matches nothing.
  EXPECT_EQ(doc.SearchMaterial("vartel_city_material"), second);
  EXPECT_EQ(doc.SearchMaterial("vartel_city"), nullptr);

  Material::Free(second);
  EXPECT_EQ(second, nullptr);
  // With second gone, the next match in list order is first.
  EXPECT_EQ(doc.SearchMaterial("vartel_city_material"), first);
  EXPECT_EQ(doc.Materials().size(), 3u);
  EXPECT_EQ(first->Type(), kTypeMaterial);
}

TEST_F(DocumentTest, DocumentFreesItsNodesAndLinksToThemReadEmpty) {
  BaseObject* outside = BaseObject::Alloc(kTypeNull);
  Material* mat = nullptr;
  Layer* layer = nullptr;
  BaseObject* op = nullptr;
  {
    Document temporary;
    mat = Material::Alloc(kTypeMaterial);
    temporary.InsertMaterial(mat);
    layer = Layer::Alloc();
    temporary.GetLayerHead()->Insert(layer);
    op = BaseObject::Alloc(kTypeSphere);
    temporary.InsertObject(op);
    // Links are held by a node outside the document. Once the document dies, each reads back null,
    // both through Parameters().GetLink and through the Link inside GetParameter.
    outside->SetParameter(1, Link{mat});
    outside->SetParameter(2, Link{layer});
    outside->SetParameter(3, Link{op});
    EXPECT_EQ(outside->Parameters().GetLink(1), mat);
  }
  for (Int32 id : {1, 2, 3}) {
    EXPECT_EQ(outside->Parameters().GetLink(id), nullptr) << id;
    EXPECT_EQ(std::get<Link>(outside->GetParameter(id)).node, nullptr) << id;
  }
  BaseObject::Free(outside);
}

// ---- allocation failures ----

TEST_F(DocumentTest, InjectedFailuresRefuseLayersAndMaterials) {
  // FailAll affects only the named kind, so materials still allocate while layers fail.
  faults::FailAll(AllocKind::kLayer);
  EXPECT_EQ(Layer::Alloc(), nullptr);
  Material* mat = Material::Alloc(kTypeMaterial);
  EXPECT_NE(mat, nullptr);
  Material::Free(mat);

  faults::Reset();
  faults::FailAll(AllocKind::kMaterial);
  EXPECT_EQ(Material::Alloc(kTypeMaterial), nullptr);
  Layer* layer = Layer::Alloc();
  EXPECT_NE(layer, nullptr);
  Layer::Free(layer);

  faults::Reset();
  // FailNth(1) fails only the first allocation after it, so the second material request succeeds.
  faults::FailNth(1);
  EXPECT_EQ(Material::Alloc(kTypeMaterial), nullptr);
  mat = Material::Alloc(kTypeMaterial);
  EXPECT_NE(mat, nullptr);
  Material::Free(mat);
}

// ---- time, parameters, notifications ----

TEST_F(DocumentTest, NewDocumentDefaults) {
  EXPECT_EQ(doc.GetDocumentName().Path(), "Untitled 1");
  EXPECT_TRUE(doc.GetDocumentPath().IsEmpty());
  EXPECT_EQ(doc.GetFps(), 30);
  EXPECT_EQ(doc.GetTime(), (Time{0.0, 1.0}));
  EXPECT_EQ(doc.ChangeCount(), 0);
  EXPECT_EQ(doc.GetActiveObject(), nullptr);
  EXPECT_EQ(doc.GetLayerHead()->First(), nullptr);
}

TEST_F(DocumentTest, FrameGivesATimeThatReadsBackAsTheSameFrame) {
  struct Case {
    Int32 fps, frame;
  };
  // Each case sets fps, then frame, and expects the stored Time to be {frame, fps}. Reading it
  // back as floor(fps*num)/floor(den) gives the frame again. For example, 30 fps and frame -3
  // store {-3, 30}, and floor(-90)/30 = -3.
  for (const Case c : {Case{30, 0}, Case{30, 50}, Case{25, 25}, Case{24, 100}, Case{30, -3}}) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, frame " << c.frame);
    doc.SetFps(c.fps);
    doc.SetFrame(c.frame);
    Value fps, time;
    ASSERT_TRUE(doc.GetParameter(kDocFps, &fps));
    ASSERT_TRUE(doc.GetParameter(kDocTime, &time));
    ASSERT_TRUE(std::holds_alternative<Int32>(fps));
    ASSERT_TRUE(std::holds_alternative<Time>(time));
    const Time t = std::get<Time>(time);
    EXPECT_EQ(t, (Time{static_cast<Float>(c.frame), static_cast<Float>(c.fps)}));
    const Float frame = std::floor(std::get<Int32>(fps) * t.num) / std::floor(t.den);
    EXPECT_EQ(static_cast<Int32>(frame), c.frame);
  }
  // A time of one second at 25 frames per second is frame 25.
  doc.SetFps(25);
  // One second is {1, 1}, so floor(25*1)/floor(1) = 25.
  doc.SetTime({1.0, 1.0});
  Value time;
  ASSERT_TRUE(doc.GetParameter(kDocTime, &time));
  EXPECT_EQ(std::floor(25 * std::get<Time>(time).num) / std::floor(std::get<Time>(time).den), 25.0);

  Value other;
  // An unknown parameter ID answers false and leaves the output holding no value.
  EXPECT_FALSE(doc.GetParameter(1002, &other));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(other));
}

TEST_F(DocumentTest, ChangeNotificationCountsOnTheActiveDocument) {
  // ResetActiveDocument returns the new active document. EventAdd, with or without an argument,
  // adds to that document's change count and not to doc's.
  Document* active = ResetActiveDocument();
  EXPECT_EQ(GetActiveDocument(), active);
  EventAdd();
  EventAdd(0);
  EXPECT_EQ(active->ChangeCount(), 2);
  EXPECT_EQ(doc.ChangeCount(), 0);

  BaseObject* op = BaseObject::Alloc(kTypeNull);
  active->InsertObject(op);
  // Replacing the active document frees the old one with its objects, and the new one starts at
  // zero changes.
  Document* fresh = ResetActiveDocument();
  EXPECT_EQ(GetActiveDocument(), fresh);
  EXPECT_EQ(fresh->ChangeCount(), 0);
  EXPECT_EQ(fresh->FirstObject(), nullptr);
  EXPECT_FALSE(Node::IsAlive(op));  // the old document went with its objects

  auto given = std::make_unique<Document>();
  Document* expected = given.get();
  // A document passed in is adopted as the active one, and the same pointer comes back.
  EXPECT_EQ(ResetActiveDocument(std::move(given)), expected);
  EXPECT_EQ(GetActiveDocument(), expected);
}

}  // namespace
}  // namespace host
