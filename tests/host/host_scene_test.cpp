// Scene objects: tree insertion, search by name, placement, copies, tags, caches, splines,
// links to freed nodes and allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/document.h"
#include "host/faults.h"
#include "support/expect_near.h"

namespace host {
namespace {

constexpr Float kPi = 3.141592653589793;


using vtest::ExpectNear;

std::vector<std::string> Names(const std::vector<BaseObject*>& list) {
  std::vector<std::string> names;
  for (const BaseObject* op : list) names.push_back(op->Name().ToUtf8());
  return names;
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { faults::Reset(); }
  void TearDown() override { faults::Reset(); }

  // A null object of that name, inserted with the given parent and predecessor.
  BaseObject* Add(const char* name, BaseObject* parent = nullptr, BaseObject* pred = nullptr) {
    BaseObject* op = BaseObject::Alloc(kTypeNull);
    op->SetName(name);
    doc.InsertObject(op, parent, pred);
    return op;
  }

  Document doc;
};

// ---- tree ----

TEST_F(SceneTest, InsertionWithoutPredecessorPutsObjectFirst) {
  Add("a");
  Add("b");
  BaseObject* c = Add("c");
  EXPECT_EQ(Names(doc.Objects()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(doc.FirstObject(), c);

  Add("c1", c);
  BaseObject* c2 = Add("c2", c);
  EXPECT_EQ(Names(c->Children()), (std::vector<std::string>{"c2", "c1"}));
  EXPECT_EQ(c->Down(), c2);
  EXPECT_EQ(c2->Up(), c);
  EXPECT_EQ(c2->GetDocument(), &doc);
}

TEST_F(SceneTest, InsertionAfterPredecessor) {
  BaseObject* a = Add("a");
  BaseObject* b = Add("b", nullptr, a);
  Add("c", nullptr, a);
  EXPECT_EQ(Names(doc.Objects()), (std::vector<std::string>{"a", "c", "b"}));

  BaseObject* k1 = Add("k1", b);
  Add("k2", b, k1);
  Add("k0", b);
  EXPECT_EQ(Names(b->Children()), (std::vector<std::string>{"k0", "k1", "k2"}));

  // Navigation through the same lists.
  EXPECT_EQ(a->Next()->Name(), String("c"));
  EXPECT_EQ(b->Next(), nullptr);
  EXPECT_EQ(a->Pred(), nullptr);
  EXPECT_EQ(k1->Pred()->Name(), String("k0"));
  EXPECT_EQ(k1->Next()->Name(), String("k2"));
}

TEST_F(SceneTest, InsertMovesTheSubtreeAndRemoveTakesItOut) {
  BaseObject* group = Add("group");
  BaseObject* child = Add("child", group);
  BaseObject* target = Add("target");

  doc.InsertObject(group, target);
  EXPECT_EQ(Names(doc.Objects()), (std::vector<std::string>{"target"}));
  EXPECT_EQ(group->Up(), target);
  EXPECT_EQ(doc.SearchObject("child"), child);

  doc.SetActiveObject(child);
  group->Remove();
  EXPECT_EQ(target->Down(), nullptr);
  EXPECT_EQ(group->GetDocument(), nullptr);
  EXPECT_EQ(child->GetDocument(), nullptr);
  EXPECT_EQ(child->Up(), group);  // the subtree stays together
  EXPECT_EQ(doc.SearchObject("child"), nullptr);
  EXPECT_EQ(doc.GetActiveObject(), nullptr);
  BaseObject::Free(group);
  EXPECT_EQ(group, nullptr);
}

TEST_F(SceneTest, ChildOfAnObjectOutsideAnyDocumentIsOnlyLinked) {
  BaseObject* result = BaseObject::Alloc(kTypeSweep);
  BaseObject* path = BaseObject::Alloc(kTypeArc);
  path->SetName("path");
  doc.InsertObject(path, result);
  EXPECT_EQ(result->Down(), path);
  EXPECT_EQ(path->GetDocument(), nullptr);
  EXPECT_EQ(doc.SearchObject("path"), nullptr);
  EXPECT_TRUE(doc.Objects().empty());
  BaseObject::Free(result);
  EXPECT_FALSE(Node::IsAlive(path));
}

TEST_F(SceneTest, ObjectCannotGoUnderItsOwnDescendant) {
  BaseObject* a = Add("a");
  BaseObject* b = Add("b", a);
  doc.InsertObject(a, b);
  doc.InsertObject(a, a);
  EXPECT_EQ(doc.FirstObject(), a);
  EXPECT_EQ(a->Up(), nullptr);
  EXPECT_EQ(b->Up(), a);
}

TEST_F(SceneTest, FreeTakesObjectOutAndDestroysChildrenAndTags) {
  BaseObject* parent = Add("parent");
  BaseObject* op = Add("op", parent);
  BaseObject* child = Add("child", op);
  Tag* tag = op->MakeTag(kTypeTextureTag);
  BaseObject::Free(op);
  EXPECT_EQ(op, nullptr);
  EXPECT_EQ(parent->Down(), nullptr);
  EXPECT_FALSE(Node::IsAlive(child));
  EXPECT_FALSE(Node::IsAlive(tag));
  EXPECT_EQ(doc.SearchObject("child"), nullptr);
  BaseObject::Free(op);  // null is fine
}

TEST_F(SceneTest, ActiveObjectMustBelongToTheDocument) {
  BaseObject* loose = BaseObject::Alloc(kTypeNull);
  doc.SetActiveObject(loose);
  EXPECT_EQ(doc.GetActiveObject(), nullptr);
  BaseObject* a = Add("a");
  doc.SetActiveObject(a);
  EXPECT_EQ(doc.GetActiveObject(), a);
  BaseObject::Free(loose);
}

// ---- search by name ----

TEST_F(SceneTest, SearchAnswersTheFirstInTreeOrder) {
  // Tree order: P, P1 "dup", P11 "dup", Q "dup", R; inserted in another order.
  BaseObject* q = Add("dup");
  BaseObject* p = Add("P");
  Add("R", nullptr, q);
  BaseObject* p1 = Add("other", p);
  BaseObject* p11 = Add("dup", p1);
  p1->SetName("dup");
  EXPECT_EQ(doc.SearchObject("dup"), p1);
  EXPECT_EQ(doc.SearchObject("other"), nullptr);

  p1->SetName("renamed");
  EXPECT_EQ(doc.SearchObject("dup"), p11);
  EXPECT_EQ(doc.SearchObject("renamed"), p1);

  p11->Remove();
  EXPECT_EQ(doc.SearchObject("dup"), q);
  BaseObject::Free(p11);
  EXPECT_EQ(doc.SearchObject("P"), p);
  EXPECT_EQ(doc.SearchObject("absent"), nullptr);
}

TEST_F(SceneTest, SearchOfSiblingsFollowsTheListNotTheInsertion) {
  BaseObject* older = Add("twin");
  BaseObject* newer = Add("twin");  // first in the list
  EXPECT_EQ(doc.SearchObject("twin"), newer);
  doc.InsertObject(newer, nullptr, older);  // move it behind
  EXPECT_EQ(doc.SearchObject("twin"), older);
}

// Many insertions at one place use up the room between two neighbours' order keys; tree order,
// and with it the search among objects of one name, must survive that.
TEST_F(SceneTest, TreeOrderSurvivesManyInsertionsAtOnePlace) {
  BaseObject* head = Add("head");
  BaseObject* tail = Add("tail", nullptr, head);
  std::vector<BaseObject*> expected = {head, tail};
  for (int i = 0; i < 100; ++i) {
    BaseObject* op = Add("dup", nullptr, head);  // always right behind head
    expected.insert(expected.begin() + 1, op);
    ASSERT_EQ(doc.SearchObject("dup"), op) << i;
  }
  for (int i = 0; i < 30; ++i) {
    BaseObject* op = Add("dup", nullptr, doc.LastObject());
    expected.push_back(op);
    BaseObject* front = Add("front");
    expected.insert(expected.begin(), front);
  }
  EXPECT_EQ(doc.Objects(), expected);
  EXPECT_EQ(doc.SearchObject("dup"), expected[31]);
  for (std::size_t i = 1; i < expected.size(); ++i) ASSERT_EQ(expected[i]->Pred(), expected[i - 1]) << i;
}

// Objects that share one name leave and join its index in any order.
TEST_F(SceneTest, SearchAmongObjectsOfOneNameFollowsRenames) {
  std::vector<BaseObject*> twins;
  for (int i = 0; i < 20; ++i) twins.push_back(Add("twin", nullptr, doc.LastObject()));  // tree order = i
  for (int i : {0, 7, 3, 19, 1, 2, 12}) {
    twins[static_cast<std::size_t>(i)]->SetName(("single " + std::to_string(i)).c_str());
    EXPECT_EQ(doc.SearchObject(("single " + std::to_string(i)).c_str()), twins[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(doc.SearchObject("twin"), twins[4]);
  twins[4]->SetName("twin");  // renamed to its own name: still found
  EXPECT_EQ(doc.SearchObject("twin"), twins[4]);
  BaseObject* moved = twins[19];
  moved->SetName("twin");
  doc.InsertObject(moved);  // now first in the document
  EXPECT_EQ(doc.SearchObject("twin"), moved);
  twins[4]->SetName("gone");
  moved->Remove();
  EXPECT_EQ(doc.SearchObject("twin"), twins[5]);
  BaseObject::Free(moved);
}

// The first object of that name in tree order, found by walking the whole tree.
BaseObject* FirstNamedByWalk(const Document& doc, const String& name) {
  for (BaseObject* op = doc.FirstObject(); op; op = op->NextInTree()) {
    if (op->Name() == name) return op;
  }
  return nullptr;
}

// Two, three or five objects of one name leave it one by one, in several orders, by rename
// and by removal; after each step the search answers what a walk of the tree finds.
TEST_F(SceneTest, SearchAmongAFewObjectsOfOneNameFollowsEachLeave) {
  const std::vector<std::vector<int>> orders = {{0, 1}, {1, 0}, {0, 1, 2}, {2, 0, 1}, {1, 2, 0},
                                                {4, 0, 2, 1, 3}, {0, 1, 2, 3, 4}, {3, 4, 1, 0, 2}};
  for (const std::vector<int>& order : orders) {
    Document local;
    std::vector<BaseObject*> shared;
    for (std::size_t i = 0; i < order.size(); ++i) {
      BaseObject* op = BaseObject::Alloc(kTypeNull);
      op->SetName("shared");
      local.InsertObject(op, nullptr, local.LastObject());
      shared.push_back(op);
    }
    for (std::size_t step = 0; step < order.size(); ++step) {
      BaseObject* op = shared[static_cast<std::size_t>(order[step])];
      if (step % 2 == 0) {
        op->SetName("left");
      } else {
        op->Remove();
        BaseObject::Free(op);
      }
      ASSERT_EQ(local.SearchObject("shared"), FirstNamedByWalk(local, "shared"))
          << "order of " << order.size() << ", step " << step;
    }
    EXPECT_EQ(local.SearchObject("shared"), nullptr);
  }
}

// Thousands of names fill the index's table, so that names share runs of slots; names that
// leave it in a scrambled order must leave every other name findable.
TEST_F(SceneTest, SearchFindsEveryNameAfterManyOthersLeave) {
  constexpr int kCount = 3000;
  std::vector<BaseObject*> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(Add(("city " + std::to_string(i)).c_str()));
  std::vector<bool> named(kCount, true);
  for (int step = 0, i = 0; step < 2 * kCount / 3; ++step) {
    i = (i + 1237) % kCount;  // a fixed scramble that visits each object once
    BaseObject* op = objects[static_cast<std::size_t>(i)];
    if (step % 2 == 0) {
      op->SetName("");
    } else {
      op->Remove();
      BaseObject::Free(op);
      objects[static_cast<std::size_t>(i)] = nullptr;
    }
    named[static_cast<std::size_t>(i)] = false;
  }
  for (int i = 0; i < kCount; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    ASSERT_EQ(doc.SearchObject(("city " + std::to_string(i)).c_str()), named[at] ? objects[at] : nullptr) << i;
  }
  // The unnamed objects share one name; the first of them in the document answers for it.
  BaseObject* firstUnnamed = nullptr;
  for (BaseObject* op = doc.FirstObject(); op && !firstUnnamed; op = op->Next()) {
    if (op->Name().IsEmpty()) firstUnnamed = op;
  }
  ASSERT_NE(firstUnnamed, nullptr);
  EXPECT_EQ(doc.SearchObject(""), firstUnnamed);
}

TEST_F(SceneTest, SearchFindsEachOfAHundredThousandObjectsInGroups) {
  // A batch run's pattern: look the name up, then insert a new object under its group.
  constexpr int kGroups = 1000;
  constexpr int kPerGroup = 100;
  std::vector<String> names;
  std::vector<BaseObject*> objects;
  for (int n = 0; n < kGroups * kPerGroup; ++n) {
    names.emplace_back(("city " + std::to_string(n)).c_str());
    objects.push_back(BaseObject::Alloc(kTypeNull));
  }
  BaseObject* group = nullptr;
  int wronglyFound = 0;
  for (int n = 0; n < kGroups * kPerGroup; ++n) {
    if (n % kPerGroup == 0) group = Add(("group " + std::to_string(n / kPerGroup)).c_str());
    if (doc.SearchObject(names[n])) ++wronglyFound;
    objects[n]->SetName(names[n]);
    doc.InsertObject(objects[n], group);
  }
  int found = 0;
  for (int n = 0; n < kGroups * kPerGroup; ++n) {
    if (doc.SearchObject(names[n]) == objects[n]) ++found;
  }
  EXPECT_EQ(wronglyFound, 0);
  EXPECT_EQ(found, kGroups * kPerGroup);

  // Duplicates among them still give the first in tree order: the newest group is first.
  BaseObject* early = Add("city 5", doc.SearchObject("group 500"));
  EXPECT_EQ(doc.SearchObject("city 5"), early);
  Add("city 99999", doc.SearchObject("group 0"));
  EXPECT_EQ(doc.SearchObject("city 99999"), objects.back());
}

// Names whose hash, taken modulo 4096, is one of the last three values: their home is one of
// the last three slots of the index's table at any size up to 4096 slots. The run of slots
// they fill goes on at the table's start, and when a name leaves, the names behind it move
// back over the table's end.
std::vector<std::string> NamesAtTheTablesEnd(std::size_t count) {
  constexpr std::size_t kMask = 4095;
  std::vector<std::string> names;
  for (int n = 0; names.size() < count; ++n) {
    const std::string name = "end " + std::to_string(n);
    if ((StringHash()(String(name.c_str())) & kMask) >= kMask - 2) names.push_back(name);
  }
  return names;
}

// Thousands of random inserts (at the top or under any object), renames and removals, over
// names of which many share the end of the index's table: after each step the search answers
// every name as a walk of the tree does.
TEST_F(SceneTest, SearchAnswersAsAWalkDoesAfterRandomInsertsRenamesAndRemovals) {
  std::vector<std::string> names = NamesAtTheTablesEnd(24);
  for (int n = 0; n < 40; ++n) names.push_back("name " + std::to_string(n));
  std::mt19937 random(20240611);
  const auto pick = [&random](std::size_t size) { return static_cast<std::size_t>(random() % size); };
  std::vector<BaseObject*> live;
  for (int step = 0; step < 5000; ++step) {
    const std::size_t action = pick(10);
    // Between a handful and about a hundred objects, so that names often leave the index.
    if (live.size() < 5 || (action < 4 && live.size() < 100)) {
      BaseObject* parent = live.empty() || pick(2) == 0 ? nullptr : live[pick(live.size())];
      live.push_back(Add(names[pick(names.size())].c_str(), parent));
    } else if (action < 7) {
      live[pick(live.size())]->SetName(names[pick(names.size())].c_str());
    } else {
      BaseObject* op = live[pick(live.size())];
      op->Remove();
      // Its children go with it.
      for (BaseObject* gone = op; gone; gone = gone->NextInTree(op)) {
        live.erase(std::find(live.begin(), live.end(), gone));
      }
      BaseObject::Free(op);
    }

    std::map<std::string, BaseObject*> firstByWalk;
    for (BaseObject* op = doc.FirstObject(); op; op = op->NextInTree()) firstByWalk.emplace(op->Name().ToUtf8(), op);
    for (const std::string& name : names) {
      const auto found = firstByWalk.find(name);
      ASSERT_EQ(doc.SearchObject(name.c_str()), found == firstByWalk.end() ? nullptr : found->second)
          << name << " after step " << step;
    }
  }
}

// ---- placement ----

struct RotationCase {
  Vector rotation;
  Vector x, y, z;  // where the local axes go
};

TEST_F(SceneTest, RotationTurnsTheAxesHeadingPitchBank) {
  const RotationCase cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{kPi / 2, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   // heading about y
      {{0, kPi / 2, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // pitch about x
      {{0, -kPi / 2, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // local y onto +z
      {{0, 0, kPi / 2}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},   // bank about z
      {{kPi / 2, kPi / 2, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // pitch first, then heading
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation.x << " " << c.rotation.y << " " << c.rotation.z);
    BaseObject* op = Add("op");
    op->SetPosition({1, 2, 3});
    op->SetRotation(c.rotation);
    ExpectNear(op->GetMatrix().v1, c.x, 1e-12);
    ExpectNear(op->GetMatrix().v2, c.y, 1e-12);
    ExpectNear(op->GetMatrix().v3, c.z, 1e-12);
    EXPECT_EQ(op->GetMatrix().off, Vector(1, 2, 3));
    EXPECT_EQ(op->GetRotation(), c.rotation);
  }
}

TEST_F(SceneTest, FlatMapScaleAndPitchLayTheOutlineOnTheGround) {
  BaseObject* extrude = Add("extrude");
  extrude->SetScale({6, 6, 1});
  extrude->SetRotation({0, -kPi / 2, 0});
  EXPECT_EQ(extrude->GetScale(), Vector(6, 6, 1));
  ExpectNear(extrude->GetMatrix().v1, {6, 0, 0}, 1e-12);
  ExpectNear(extrude->GetMatrix().v2, {0, 0, 6}, 1e-12);
  ExpectNear(extrude->GetMatrix().v3, {0, -1, 0}, 1e-12);
  // An outline point (x, y) of the map frame lands at (6x, 0, 6y): east +x, north +z, as the
  // markers of a flat map of 1200 x 600 stand.
  ExpectNear(extrude->GetMatrix() * Vector(100, 50, 0), {600, 0, 300}, 1e-9);
}

// Placement values come back bit for bit, a rotation of -0 included, whether the object has
// other extras (tags) or none, and through a copy.
TEST_F(SceneTest, PlacementValuesComeBackExactly) {
  const Vector negativeZero(-0.0, 0.0, -0.0);
  for (bool tagged : {false, true}) {
    SCOPED_TRACE(tagged ? "tagged" : "plain");
    BaseObject* plain = Add("plain");
    if (tagged) plain->MakeTag(kTypeTextureTag);
    EXPECT_EQ(plain->GetRotation(), Vector(0, 0, 0));
    EXPECT_EQ(plain->GetScale(), Vector(1, 1, 1));

    BaseObject* op = Add("op");
    if (tagged) op->MakeTag(kTypeTextureTag);
    op->SetPlacement(Matrix(), negativeZero, Vector(1, 1, 1));
    EXPECT_TRUE(std::signbit(op->GetRotation().x));
    EXPECT_FALSE(std::signbit(op->GetRotation().y));
    EXPECT_TRUE(std::signbit(op->GetRotation().z));
    BaseObject* copy = op->Clone();
    EXPECT_TRUE(std::signbit(copy->GetRotation().x));
    BaseObject::Free(copy);

    op->SetScale({2, 2, 2});
    EXPECT_EQ(op->GetScale(), Vector(2, 2, 2));
    EXPECT_TRUE(std::signbit(op->GetRotation().x));  // the rotation stays as it was
    op->SetPlacement(Matrix(), Vector(0, 0, 0), Vector(1, 1, 1));  // back to none
    EXPECT_FALSE(std::signbit(op->GetRotation().x));
    EXPECT_EQ(op->GetScale(), Vector(1, 1, 1));
  }
}

TEST_F(SceneTest, SetMatrixDerivesScaleAndRotation) {
  BaseObject* source = Add("source");
  source->SetScale({2, 3, 4});
  source->SetRotation({0.3, -0.4, 0.5});
  BaseObject* op = Add("op");
  op->SetMatrix(source->GetMatrix());
  EXPECT_EQ(op->GetMatrix(), source->GetMatrix());
  ExpectNear(op->GetScale(), {2, 3, 4}, 1e-12);
  ExpectNear(op->GetRotation(), {0.3, -0.4, 0.5}, 1e-12);

  // A mirrored frame (third axis = -(first x second)) is kept exactly.
  Matrix mirrored;
  mirrored.off = {18.8973, 0, 18.8973};
  mirrored.v1 = {0.97391, 0, -0.22693};
  mirrored.v2 = {0.22693, 0, 0.97391};
  mirrored.v3 = {0, 1, 0};
  op->SetMatrix(mirrored);
  EXPECT_EQ(op->GetMatrix(), mirrored);
  op->SetPosition({1, 1, 1});
  EXPECT_EQ(op->GetMatrix().v3, mirrored.v3);
}

TEST_F(SceneTest, GlobalMatrixGoesThroughAllParents) {
  BaseObject* parent = Add("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetScale({2, 2, 2});
  parent->SetRotation({kPi / 2, 0, 0});  // local x onto -z
  BaseObject* child = Add("child", parent);
  child->SetPosition({1, 0, 0});
  BaseObject* grandchild = Add("grandchild", child);
  grandchild->SetPosition({0, 3, 0});

  EXPECT_EQ(parent->GlobalMatrix(), parent->GetMatrix());
  ExpectNear(child->GlobalMatrix().off, {10, 0, -2}, 1e-12);
  ExpectNear(grandchild->GlobalMatrix().off, {10, 6, -2}, 1e-12);
  ExpectNear(grandchild->GlobalMatrix().v1, {0, 0, -2}, 1e-12);
  EXPECT_EQ(grandchild->GetPosition(), Vector(0, 3, 0));
}

// ---- copies ----

TEST_F(SceneTest, CloneIsADeepIndependentCopyOutsideAnyDocument) {
  BaseObject* target = Add("target");
  BaseObject* source = Add("source");
  source->SetParameter(1110, Float(2.5));
  source->SetParameter(1001, Int32(7));
  source->SetParameter(1002, Vector(0, 0, -2));
  source->SetParameter(1003, String("text"));
  source->SetParameter(kParamLayer, Link{target});
  source->SetBits(kBitActive);
  source->SetPosition({1, 2, 3});
  source->SetRotation({0.1, 0.2, 0.3});
  Tag* tag = source->MakeTag(kTypeTextureTag);
  tag->SetParameter(1010, Link{target});
  BaseObject* child = Add("child", source);
  child->SetParameter(2012, Float(4.0));
  SplineObject* spline = SplineObject::Alloc(2, 4);
  spline->SetName("spline");
  spline->PointData()[1] = {5, 6, 7};
  spline->Resize(2, 1);
  spline->SegmentData()[0] = {2, true};
  doc.InsertObject(spline, child);
  source->SetCache(BaseObject::Alloc(kTypeSweep));

  BaseObject* copy = source->Clone(0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetDocument(), nullptr);
  EXPECT_EQ(copy->Up(), nullptr);
  EXPECT_EQ(copy->Name(), String("source"));
  EXPECT_EQ(copy->Type(), kTypeNull);
  EXPECT_EQ(copy->Parameters().GetFloat(1110), 2.5);
  EXPECT_EQ(copy->Parameters().GetInt32(1001), 7);
  EXPECT_EQ(copy->Parameters().GetVector(1002), Vector(0, 0, -2));
  EXPECT_EQ(copy->Parameters().GetString(1003), String("text"));
  EXPECT_EQ(copy->Parameters().GetLink(kParamLayer), target);  // links are copied as they are
  EXPECT_EQ(copy->Bits(), kBitActive);
  EXPECT_EQ(copy->GetMatrix(), source->GetMatrix());
  EXPECT_EQ(copy->GetRotation(), source->GetRotation());
  EXPECT_EQ(copy->GetCache(), nullptr);
  ASSERT_EQ(copy->Tags().size(), 1u);
  EXPECT_NE(copy->Tags()[0], tag);
  EXPECT_EQ(copy->Tags()[0]->Parameters().GetLink(1010), target);
  ASSERT_NE(copy->Down(), nullptr);
  EXPECT_NE(copy->Down(), child);
  EXPECT_EQ(copy->Down()->Parameters().GetFloat(2012), 4.0);
  EXPECT_EQ(copy->Down()->GetDocument(), nullptr);
  SplineObject* splineCopy = copy->Down()->Down() ? copy->Down()->Down()->ToSpline() : nullptr;
  ASSERT_NE(splineCopy, nullptr);
  EXPECT_EQ(splineCopy->SplineType(), 4);
  EXPECT_EQ(splineCopy->Points(), (std::vector<Vector>{{0, 0, 0}, {5, 6, 7}}));
  ASSERT_EQ(splineCopy->SegmentCount(), 1);
  EXPECT_EQ(splineCopy->Segments()[0].count, 2);
  EXPECT_TRUE(splineCopy->Segments()[0].closed);

  // Changing or freeing the source leaves the copy alone.
  source->SetParameter(1110, Float(9.0));
  source->SetName("changed");
  spline->PointData()[1] = {0, 0, 0};
  BaseObject::Free(source);
  EXPECT_EQ(copy->Parameters().GetFloat(1110), 2.5);
  EXPECT_EQ(copy->Name(), String("source"));
  EXPECT_EQ(splineCopy->Points()[1], Vector(5, 6, 7));
  EXPECT_EQ(doc.SearchObject("source"), nullptr);
  BaseObject::Free(copy);
}

// ---- tags ----

TEST_F(SceneTest, TagsGoFirstOrAfterTheirPredecessor) {
  BaseObject* op = Add("op");
  Tag* a = op->MakeTag(1);
  Tag* b = op->MakeTag(2);
  Tag* c = op->MakeTag(3, b);
  EXPECT_EQ(op->Tags(), (std::vector<Tag*>{b, c, a}));
  EXPECT_EQ(c->Type(), 3);
  EXPECT_EQ(c->Kind(), NodeKind::kTag);
}

// ---- links, cache, messages ----

TEST_F(SceneTest, LinkToAFreedNodeReadsEmpty) {
  BaseObject* op = Add("op");
  BaseObject* linked = Add("linked");
  op->SetParameter(kParamLayer, Link{linked});
  EXPECT_EQ(std::get<Link>(op->GetParameter(kParamLayer)).node, linked);
  EXPECT_TRUE(Node::IsAlive(linked));

  BaseObject::Free(linked);
  EXPECT_FALSE(Node::IsAlive(linked));
  EXPECT_EQ(std::get<Link>(op->GetParameter(kParamLayer)).node, nullptr);
  EXPECT_EQ(op->Parameters().GetLink(kParamLayer), nullptr);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(op->GetParameter(4242)));
}

// Objects (pooled, more than two slabs of the pool) and tags (in the table of live nodes).
TEST_F(SceneTest, EveryNodeStaysAliveUntilItIsFreedWhateverIsFreedBefore) {
  struct Kind {
    const char* name;
    std::function<Node*()> make;
    std::function<void(Node*)> free;
  };
  const Kind kinds[] = {
      {"objects", [] { return BaseObject::Alloc(kTypeNull); },
       [](Node* node) {
         auto* op = static_cast<BaseObject*>(node);
         BaseObject::Free(op);
       }},
      {"tags", [] { return new Tag(kTypeTextureTag); }, [](Node* node) { delete node; }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<Node*> nodes;
    for (int i = 0; i < 12000; ++i) nodes.push_back(kind.make());
    for (std::size_t i = 0; i < nodes.size(); i += 3) kind.free(nodes[i]);
    for (std::size_t i = 1; i < nodes.size(); i += 3) kind.free(nodes[i]);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      ASSERT_EQ(Node::IsAlive(nodes[i]), i % 3 == 2) << i;
      if (i % 3 != 2) continue;
      kind.free(nodes[i]);
      ASSERT_FALSE(Node::IsAlive(nodes[i])) << i;
    }
  }
}

TEST_F(SceneTest, ObjectOwnsItsCache) {
  BaseObject* generator = Add("generator");
  BaseObject* first = BaseObject::Alloc(kTypeSweep);
  generator->SetCache(first);
  EXPECT_EQ(generator->GetCache(), first);
  generator->SetCache(first);  // the same result again is kept
  EXPECT_TRUE(Node::IsAlive(first));

  BaseObject* second = BaseObject::Alloc(kTypeSweep);
  generator->SetCache(second);
  EXPECT_FALSE(Node::IsAlive(first));
  EXPECT_EQ(generator->GetCache(), second);

  BaseObject::Free(generator);
  EXPECT_FALSE(Node::IsAlive(second));
}

TEST_F(SceneTest, MessagesAreCountedByType) {
  BaseObject* op = Add("op");
  EXPECT_TRUE(op->Message(kMessageUpdate));
  op->Message(kMessageUpdate);
  op->Message(7);
  EXPECT_EQ(op->MessageCount(kMessageUpdate), 2);
  EXPECT_EQ(op->MessageCount(7), 1);
  EXPECT_EQ(op->MessageCount(8), 0);
}

// ---- splines ----

TEST_F(SceneTest, SplineKeepsPointsWhenResized) {
  SplineObject* spline = SplineObject::Alloc(3, 4);
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->Type(), kTypeSpline);
  EXPECT_EQ(spline->SplineType(), 4);
  EXPECT_EQ(spline->Points(), std::vector<Vector>(3));
  EXPECT_EQ(spline->SegmentCount(), 0);
  spline->PointData()[2] = {1, 2, 3};

  ASSERT_TRUE(spline->Resize(5, 3));
  EXPECT_EQ(spline->Points(), (std::vector<Vector>{{0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}}));
  ASSERT_EQ(spline->SegmentCount(), 3);
  EXPECT_EQ(spline->Segments()[2].count, 0);
  EXPECT_FALSE(spline->Segments()[2].closed);
  EXPECT_FALSE(spline->Resize(-1, 0));
  EXPECT_FALSE(spline->Resize(1, -1));
  EXPECT_EQ(spline->PointCount(), 5);
  EXPECT_EQ(spline->SegmentCount(), 3);

  EXPECT_EQ(SplineObject::Alloc(-1, 4), nullptr);
  BaseObject* plain = BaseObject::Alloc(kTypeSpline);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(plain->ToSpline(), nullptr);
  EXPECT_EQ(plain->ToSpline()->PointCount(), 0);
  BaseObject* null = BaseObject::Alloc(kTypeNull);
  EXPECT_EQ(null->ToSpline(), nullptr);

  BaseObject* asObject = spline;
  BaseObject::Free(asObject);
  BaseObject::Free(plain);
  BaseObject::Free(null);
}

// ---- allocation failures ----

TEST_F(SceneTest, InjectedFailuresMakeAllocationsAnswerNull) {
  BaseObject* source = Add("source");
  struct Case {
    const char* what;
    void (*arm)();
    bool objectFails, sphereFails, splineFails, cloneFails, tagFails;
  };
  const Case cases[] = {
      {"every object", [] { faults::FailAll(AllocKind::kObject); }, true, true, true, false, false},
      {"spheres only", [] { faults::FailObjectType(kTypeSphere); }, false, true, false, false, false},
      {"splines only", [] { faults::FailObjectType(kTypeSpline); }, false, false, true, false, false},
      {"clones", [] { faults::FailAll(AllocKind::kClone); }, false, false, false, true, false},
      {"tags", [] { faults::FailAll(AllocKind::kTag); }, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    faults::Reset();
    c.arm();
    BaseObject* null = BaseObject::Alloc(kTypeNull);
    BaseObject* sphere = BaseObject::Alloc(kTypeSphere);
    BaseObject* spline = SplineObject::Alloc(4, 0);
    BaseObject* copy = source->Clone();
    Tag* tag = source->MakeTag(kTypeTextureTag);
    EXPECT_EQ(null == nullptr, c.objectFails);
    EXPECT_EQ(sphere == nullptr, c.sphereFails);
    EXPECT_EQ(spline == nullptr, c.splineFails);
    EXPECT_EQ(copy == nullptr, c.cloneFails);
    EXPECT_EQ(tag == nullptr, c.tagFails);
    BaseObject::Free(null);
    BaseObject::Free(sphere);
    BaseObject::Free(spline);
    BaseObject::Free(copy);
  }
  faults::Reset();
  EXPECT_EQ(source->Tags().size(), 4u);  // only the failed tag is missing

  // The n-th allocation from now, whatever its kind; a deep copy counts as one.
  Add("child", source);
  faults::FailNth(2);
  BaseObject* copy = source->Clone();
  EXPECT_NE(copy, nullptr);
  EXPECT_EQ(BaseObject::Alloc(kTypeNull), nullptr);
  BaseObject::Free(copy);
}

}  // namespace
}  // namespace host
