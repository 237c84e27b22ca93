// The animated sweep generator: its growth, its frame, its cache and its failures.
#include <gtest/gtest.h>

#include "host/faults.h"
#include "host/plugin.h"
#include "support/module_fixture.h"
#include "vartel_sweepobject/vartel_sweep_object.h"

using namespace vartel;

namespace {

using host::BaseObject;
using host::Int32;

struct GrowthCase {
  Int32 start, end, frame;
  double growth;
};

TEST(SweepGrowth, FollowsTheFrameBetweenStartAndEnd) {
  const GrowthCase cases[] = {
      {0, 100, -5, 0.0}, {0, 100, 0, 0.0},  {0, 100, 50, 0.5},  {0, 100, 100, 1.0}, {0, 100, 150, 1.0},
      {20, 20, 19, 0.0}, {20, 20, 20, 1.0}, {20, 20, 21, 1.0},  {30, 10, 9, 0.0},   {30, 10, 10, 1.0},
      {30, 10, 20, 1.0}, {10, 30, 15, 0.25},
  };
  for (const GrowthCase& c : cases) {
    EXPECT_DOUBLE_EQ(SweepGrowth(c.frame, c.start, c.end), c.growth)
        << "start " << c.start << " end " << c.end << " frame " << c.frame;
  }
}

class SweepObjectTest : public vtest::ModuleTest {
 protected:
  void SetUp() override {
    vtest::ModuleTest::SetUp();
    ASSERT_TRUE(host::RunCommandById(ID_VARTELSWEEPOBJECT));
    generator = Doc().GetActiveObject();
    ASSERT_NE(generator, nullptr);
  }
  // An arc spline as the generator's child.
  BaseObject* AddChild() {
    BaseObject* arc = BaseObject::Alloc(host::kTypeArc);
    arc->SetName("Path");
    Doc().InsertObject(arc, generator, nullptr);
    return arc;
  }
  BaseObject* EvaluateAt(Int32 frame) {
    Doc().SetFrame(frame);
    Doc().Evaluate();
    return generator->GetCache();
  }
  VartelSweepObject& Data() { return *static_cast<VartelSweepObject*>(generator->GetNodeData()); }
  static double Growth(const BaseObject* sweep) { return sweep->Parameters().GetFloat(1002, -1.0); }

  BaseObject* generator = nullptr;
};

TEST_F(SweepObjectTest, BuildsASweepOfACircleAndACopyOfTheChild) {
  AddChild();
  BaseObject* sweep = EvaluateAt(50);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->Type(), host::kTypeSweep);
  EXPECT_DOUBLE_EQ(Growth(sweep), 0.5);
  EXPECT_EQ(sweep->MessageCount(host::kMessageUpdate), 1);
  ASSERT_EQ(sweep->Children().size(), 2u);
  const BaseObject* circle = sweep->Children()[0];
  const BaseObject* path = sweep->Children()[1];
  EXPECT_EQ(circle->Type(), host::kTypeCircle);
  EXPECT_DOUBLE_EQ(circle->Parameters().GetFloat(2012), 1.0);
  EXPECT_EQ(path->Type(), host::kTypeArc);
  EXPECT_EQ(path->Name(), host::String("Path"));
  // The child stays where it was, untouched.
  EXPECT_EQ(generator->Down()->Name(), host::String("Path"));
  EXPECT_NE(generator->Down(), path);
}

TEST_F(SweepObjectTest, EachBuildAnnouncesTheChange) {
  AddChild();
  const auto before = Doc().ChangeCount();
  ASSERT_NE(EvaluateAt(50), nullptr);
  EXPECT_EQ(Doc().ChangeCount(), before + 1);
}

TEST_F(SweepObjectTest, GrowthFollowsTheDefaultFrames) {
  AddChild();
  EXPECT_DOUBLE_EQ(Growth(EvaluateAt(-10)), 0.0);
  EXPECT_DOUBLE_EQ(Growth(EvaluateAt(0)), 0.0);
  EXPECT_DOUBLE_EQ(Growth(EvaluateAt(50)), 0.5);
  EXPECT_DOUBLE_EQ(Growth(EvaluateAt(100)), 1.0);
  EXPECT_DOUBLE_EQ(Growth(EvaluateAt(120)), 1.0);
}

TEST_F(SweepObjectTest, FrameComesFromFrameRateAndTime) {
  AddChild();
  Doc().SetFps(25);
  Doc().SetTime({1.0, 1.0});
  Doc().Evaluate();
  EXPECT_EQ(Data().lastFrame, 25);
  EXPECT_DOUBLE_EQ(Growth(generator->GetCache()), 0.25);
}

// Times the document can hold whose frame number is a fraction or has no meaning.
TEST_F(SweepObjectTest, FrameOfAnOddTimeIsWholeAndFinite) {
  struct Case {
    Int32 fps;
    double numerator, denominator;
    Int32 frame;
  };
  const Case cases[] = {
      {25, 0.5, 1.0, 12},   // floor(12.5)
      {25, 1.0, 2.5, 12},   // 25 / floor(2.5) = 12.5, truncated
      {25, -1.0, 2.0, -12},  // truncated toward zero
      {25, 1.0, 0.0, 0},    // a zero denominator
      {25, 1.0, 0.5, 0},    // a fraction that floors to zero
      {25, 0.0, 0.0, 0},    // zero by zero
      {25, 1e10, 1.0, 0},   // beyond the frame numbers
  };
  AddChild();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fps << " x " << c.numerator << " / " << c.denominator);
    Data().lastFrame = -9999;
    Doc().SetFps(c.fps);
    Doc().SetTime({c.numerator, c.denominator});
    Doc().Evaluate();
    EXPECT_EQ(Data().lastFrame, c.frame);
    EXPECT_NE(generator->GetCache(), nullptr);
  }
}

TEST_F(SweepObjectTest, SameFrameAnswersTheCacheUntilTheFrameChanges) {
  AddChild();
  BaseObject* first = EvaluateAt(10);
  ASSERT_NE(first, nullptr);
  generator->SetParameter(VARTELSWEEP_RADIUS, 5.0);
  EXPECT_EQ(EvaluateAt(10), first);
  EXPECT_DOUBLE_EQ(first->Children()[0]->Parameters().GetFloat(2012), 1.0);
  BaseObject* rebuilt = EvaluateAt(11);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_DOUBLE_EQ(rebuilt->Children()[0]->Parameters().GetFloat(2012), 5.0);
}

TEST_F(SweepObjectTest, NoChildYieldsNothingAndKeepsTheRecordedFrame) {
  EXPECT_EQ(Data().lastFrame, -9999);
  EXPECT_EQ(EvaluateAt(7), nullptr);
  EXPECT_EQ(Data().lastFrame, -9999);

  BaseObject* child = AddChild();
  ASSERT_NE(EvaluateAt(8), nullptr);
  BaseObject::Free(child);
  // Also at the frame it last built: without a child there is nothing to answer.
  EXPECT_EQ(EvaluateAt(8), nullptr);
  EXPECT_EQ(EvaluateAt(9), nullptr);
  EXPECT_EQ(Data().lastFrame, 8);
}

TEST_F(SweepObjectTest, FailedAllocationsYieldNothingAndRecordTheFrame) {
  AddChild();
  struct Case {
    const char* what;
    void (*fail)();
    Int32 frame;
  };
  const Case cases[] = {
      {"clone", [] { host::faults::FailAll(host::AllocKind::kClone); }, 20},
      {"circle", [] { host::faults::FailObjectType(host::kTypeCircle); }, 30},
      {"sweep", [] { host::faults::FailObjectType(host::kTypeSweep); }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fail();
    EXPECT_EQ(EvaluateAt(c.frame), nullptr);
    EXPECT_EQ(Data().lastFrame, c.frame);
    host::faults::Reset();
    // The same frame is not tried again: the (empty) cache is answered.
    EXPECT_EQ(EvaluateAt(c.frame), nullptr);
    // The next frame builds.
    EXPECT_NE(EvaluateAt(c.frame + 1), nullptr);
  }
}

// Each allocation of a build fails in turn: the build answers no object, records its frame and
// leaves no node behind; once the build makes fewer allocations than the one armed, it builds.
TEST_F(SweepObjectTest, EachFailedAllocationOfABuildLeavesNoNodeBehind) {
  AddChild();
  int failures = 0;
  for (Int32 nth = 1; nth < 100; ++nth) {
    SCOPED_TRACE(::testing::Message() << "allocation " << nth);
    generator->SetCache(nullptr);  // the previous result goes, so that only this build counts
    const host::Int64 live = host::Node::LiveCount();
    host::faults::FailNth(nth);
    Doc().SetFrame(nth);  // a new frame each time, so that every evaluation builds
    Doc().Evaluate();
    const bool failed = !host::faults::NthPending();
    host::faults::Reset();
    EXPECT_EQ(Data().lastFrame, nth);
    if (!failed) {
      EXPECT_NE(generator->GetCache(), nullptr);
      break;
    }
    ++failures;
    EXPECT_EQ(generator->GetCache(), nullptr);
    EXPECT_EQ(host::Node::LiveCount(), live);
  }
  EXPECT_GE(failures, 3) << "the copy of the child, the circle and the sweep";
}

}  // namespace
