// The plug-in registry: registration and refusal, plug-in objects, running commands by ID,
// evaluating generators and dropping the plug-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/faults.h"
#include "host/memory.h"
#include "host/plugin.h"

namespace host {
namespace {

// Plug-in IDs used only by these tests; SetUp drops the registry, so each test can register them
// again.
constexpr Int32 kGeneratorId = 1900001;
constexpr Int32 kPlainObjectId = 1900002;  // an object plug-in without the generator flag
constexpr Int32 kCommandId = 1900003;
constexpr Int32 kNoDataId = 1900004;       // its allocation function finds no memory
constexpr Int32 kRefusingId = 1900005;     // its Initialise answers false
constexpr Int32 kApi = 16049;

// Parameter IDs that TestGenerator::Initialise sets on every new object.
constexpr Int32 kParamEnd = 1003;
constexpr Int32 kParamRadius = 1004;

// Counters bumped by the test plug-ins' hooks and destructors. SetUp resets them to zero, so each
// test sees only its own events.
struct Counts {
  int builds = 0;
  int dataDestroyed = 0;
  int commandRuns = 0;
  int commandsDestroyed = 0;
  Document* buildDocument = nullptr;
  Document* commandDocument = nullptr;
};
Counts g_counts;

// Rebuilds only when the frame changes, like the module's generator: a copy of its first
// child under a new sweep.
class TestGenerator : public ObjectData {
 public:
  // The registry calls this to create the data of each object of the plug-in's type, clones
  // included.
  static NodeData* Alloc() { return New<TestGenerator>(); }
  ~TestGenerator() override { ++g_counts.dataDestroyed; }

  // Sets the defaults a new object reports, and a last frame that frame 0 cannot match, so the
  // first build always makes a result.
  bool Initialise(Node* node) override {
    node->SetParameter(kParamEnd, Int32(100));
    node->SetParameter(kParamRadius, Float(1.0));
    lastFrame_ = -9999;
    return true;
  }

  // Works out the frame as floor(fps*num)/floor(den) of the document time. With no child it
  // returns null, with an unchanged frame it returns the current cache, and otherwise it makes a
  // fresh sweep holding a clone of the first child.
  BaseObject* BuildGeneratedObject(BaseObject* op, const HierarchyHelp* hh) override {
    ++g_counts.builds;
    g_counts.buildDocument = hh->document;
    Value fps, time;
    hh->document->GetParameter(kDocFps, &fps);
    hh->document->GetParameter(kDocTime, &time);
    const Time t = std::get<Time>(time);
    const auto frame = static_cast<Int32>(std::floor(std::get<Int32>(fps) * t.num) / std::floor(t.den));
    if (!op->Down()) return nullptr;
    // Returning the current cache tells Evaluate to keep it as it is, which the evaluation test
    // checks with IsAlive.
    if (frame == lastFrame_) return op->GetCache(hh);
    lastFrame_ = frame;
    BaseObject* sweep = BaseObject::Alloc(kTypeSweep);
    // The second argument is the parent, so the clone goes under the sweep. The evaluation test
    // shows that neither the sweep nor the clone belongs to the document.
    hh->document->InsertObject(op->Down()->Clone(), sweep);
    return sweep;
  }

 private:
  Int32 lastFrame_ = 0;
};

class RefusingData : public NodeData {
 public:
  static NodeData* Alloc() { return New<RefusingData>(); }
  ~RefusingData() override { ++g_counts.dataDestroyed; }
  // Answering false makes BaseObject::Alloc fail and destroy this data, which the dataDestroyed
  // count shows.
  bool Initialise(Node*) override { return false; }
};

// Allocation function that always returns null, so object allocation of its type must fail.
NodeData* NoData() { return nullptr; }

class CountingCommand : public CommandData {
 public:
  explicit CountingCommand(bool answer) : answer_(answer) {}
  ~CountingCommand() override { ++g_counts.commandsDestroyed; }
  // Records the call and the document, then returns the fixed answer, which RunCommandById passes
  // back.
  bool RunCommand(Document* doc) override {
    ++g_counts.commandRuns;
    g_counts.commandDocument = doc;
    return answer_;
  }

 private:
  bool answer_;
};

class PluginTest : public ::testing::Test {
 protected:
  // Faults go off first, then plug-ins and the active document left from earlier tests are
  // cleared. LiveBlocks is read last, so the baseline covers only what remains.
  void SetUp() override {
    faults::Reset();
    DropPlugins();
    ResetActiveDocument();
    g_counts = Counts();
    blocksBefore_ = LiveBlocks();
  }
  void TearDown() override {
    // Plug-in objects go with their document before their plug-ins are dropped.
    ResetActiveDocument();
    DropPlugins();
    faults::Reset();
  }

  // kObjectGenerator in info marks the plug-in for Evaluate to build.
  static bool RegisterGenerator(Int32 id = kGeneratorId, Int32 info = kObjectGenerator) {
    return RegisterObjectPlugin(id, "Test Generator", info, &TestGenerator::Alloc, "testgenerator", nullptr, 0, kApi);
  }
  static bool RegisterCommand(Int32 id = kCommandId, bool answer = true) {
    // The command object is created here and handed to the registry. The registry destroys it when
    // the registration is refused, or later in DropPlugins.
    return RegisterCommandPlugin(id, "Test Command", 0, nullptr, "Runs the test", New<CountingCommand>(answer), kApi);
  }

  Int64 blocksBefore_ = 0;
};

// ---- registration ----

TEST_F(PluginTest, RegistryKeepsWhatWasRegistered) {
  // The extra high bit is stored alongside the flag; reading back 0x10000004 shows that
  // kObjectGenerator is 4.
  ASSERT_TRUE(RegisterGenerator(kGeneratorId, 0x10000000 | kObjectGenerator));
  Bitmap icon;
  ASSERT_TRUE(RegisterCommandPlugin(kCommandId, "Vartel V3.0", 0, &icon, "Vartel V3.0 help", New<CountingCommand>(true),
                                    kApi));

  const PluginInfo* object = FindPlugin(kGeneratorId);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->kind, PluginKind::kObject);
  EXPECT_EQ(object->name, String("Test Generator"));
  EXPECT_EQ(object->info, 0x10000004);
  EXPECT_EQ(object->description, String("testgenerator"));
  EXPECT_FALSE(object->hasIcon);
  EXPECT_EQ(object->alloc, &TestGenerator::Alloc);
  EXPECT_EQ(object->apiVersion, kApi);

  const PluginInfo* command = FindPlugin(kCommandId);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->kind, PluginKind::kCommand);
  EXPECT_EQ(command->help, String("Vartel V3.0 help"));
  EXPECT_TRUE(command->hasIcon);
  EXPECT_NE(command->command, nullptr);

  // Plugins lists entries in registration order, and an unregistered ID finds nothing.
  EXPECT_EQ(Plugins(), (std::vector<const PluginInfo*>{object, command}));
  EXPECT_EQ(FindPlugin(42), nullptr);
}

TEST_F(PluginTest, RefusedObjectRegistrationsLeaveTheRegistryAlone) {
  ASSERT_TRUE(RegisterGenerator());
  faults::RefuseRegistration(kPlainObjectId);
  EXPECT_FALSE(RegisterGenerator(kGeneratorId));    // taken
  EXPECT_FALSE(RegisterGenerator(kPlainObjectId));  // refused
  // A null allocation function is refused as well, and none of the refusals adds an entry.
  EXPECT_FALSE(RegisterObjectPlugin(kNoDataId, "No alloc", 0, nullptr, "", nullptr, 0, kApi));
  EXPECT_EQ(Plugins().size(), 1u);
  EXPECT_EQ(FindPlugin(kPlainObjectId), nullptr);
}

TEST_F(PluginTest, RefusedCommandRegistrationDestroysTheCommandObject) {
  ASSERT_TRUE(RegisterGenerator());
  faults::RefuseRegistration(kCommandId);
  // Object and command plug-ins share one ID space.
  EXPECT_FALSE(RegisterCommand(kGeneratorId));  // taken by the object plug-in
  EXPECT_FALSE(RegisterCommand(kCommandId));    // refused
  EXPECT_FALSE(RegisterCommandPlugin(kCommandId + 1, "No object", 0, nullptr, "", nullptr, kApi));
  // Two commands were destroyed, the taken one and the refused one, because the third call passed
  // none. LiveBlocks back at the baseline shows that nothing was kept.
  EXPECT_EQ(g_counts.commandsDestroyed, 2);
  EXPECT_EQ(LiveBlocks(), blocksBefore_);
  EXPECT_EQ(Plugins().size(), 1u);
}

TEST_F(PluginTest, DescriptionRegistersOnlyWhenLoaded) {
  namespace fs = std::filesystem;
  // The process ID in the folder name keeps parallel runs apart. The description JSON and its
  // strings file go in the two subfolders that LoadResources reads.
  const fs::path folder = fs::temp_directory_path() / ("host_plugin_test_" + std::to_string(getpid()));
  fs::create_directories(folder / "description");
  fs::create_directories(folder / "strings" / "description");
  std::ofstream(folder / "description" / "testgenerator.json")
      << R"({"name": "testgenerator", "parameters": [{"id": 1004, "ident": "TEST_RADIUS", "type": "float"}]})";
  std::ofstream(folder / "strings" / "description" / "testgenerator.json") << R"({"TEST_RADIUS": "Radius"})";

  ASSERT_TRUE(LoadResources(Filename(folder.string())));
  // Registering needs a loaded description of that name; after FreeResources even the loaded name
  // fails.
  EXPECT_TRUE(RegisterDescription(kGeneratorId, "testgenerator"));
  EXPECT_FALSE(RegisterDescription(kGeneratorId, "vartelsweep"));
  FreeResources();
  EXPECT_FALSE(RegisterDescription(kGeneratorId, "testgenerator"));
  fs::remove_all(folder);
}

// ---- plug-in objects ----

TEST_F(PluginTest, AllocOfAPluginIdMakesAnInitialisedNamedObject) {
  ASSERT_TRUE(RegisterGenerator());
  // Allocating by a plug-in ID makes an object of that type, named after the plug-in, whose data
  // is already initialised. Parameter 1002 was never set, so it is absent.
  BaseObject* op = BaseObject::Alloc(kGeneratorId);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->Type(), kGeneratorId);
  EXPECT_EQ(op->Name(), String("Test Generator"));
  EXPECT_NE(dynamic_cast<TestGenerator*>(op->GetNodeData()), nullptr);
  EXPECT_EQ(op->Parameters().GetInt32(kParamEnd), 100);
  EXPECT_EQ(op->Parameters().GetFloat(kParamRadius), 1.0);
  EXPECT_FALSE(op->Parameters().Has(1002));
  // Allocating the object adds exactly one live block.
  EXPECT_EQ(LiveBlocks(), blocksBefore_ + 1);

  // A copy gets data of its own, with the source's parameters.
  op->SetParameter(kParamRadius, Float(3.0));
  // Clone makes new data and copies the parameters, so the radius of 3 shows up in the copy.
  BaseObject* copy = op->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetNodeData(), nullptr);
  EXPECT_NE(copy->GetNodeData(), op->GetNodeData());
  EXPECT_EQ(copy->Parameters().GetFloat(kParamRadius), 3.0);

  BaseObject::Free(op);
  BaseObject::Free(copy);
  // Each object's data is destroyed with it, and the block count returns to its baseline.
  EXPECT_EQ(g_counts.dataDestroyed, 2);
  EXPECT_EQ(LiveBlocks(), blocksBefore_);
}

TEST_F(PluginTest, AllocOfAPluginIdFailsCleanly) {
  ASSERT_TRUE(RegisterGenerator());
  ASSERT_TRUE(RegisterObjectPlugin(kNoDataId, "No data", 0, &NoData, "", nullptr, 0, kApi));
  ASSERT_TRUE(RegisterObjectPlugin(kRefusingId, "Refusing", 0, &RefusingData::Alloc, "", nullptr, 0, kApi));

  // Null data or a false Initialise makes Alloc return null; only the refusing data existed to be
  // destroyed.
  EXPECT_EQ(BaseObject::Alloc(kNoDataId), nullptr);
  EXPECT_EQ(BaseObject::Alloc(kRefusingId), nullptr);
  EXPECT_EQ(g_counts.dataDestroyed, 1);  // the refused data was destroyed

  // A fault on the type makes even a working plug-in fail, and no blocks are left behind.
  faults::FailObjectType(kGeneratorId);
  EXPECT_EQ(BaseObject::Alloc(kGeneratorId), nullptr);
  EXPECT_EQ(LiveBlocks(), blocksBefore_);
}

// ---- running by ID ----

TEST_F(PluginTest, RunningACommandCallsItWithTheActiveDocument) {
  ASSERT_TRUE(RegisterCommand(kCommandId, true));
  ASSERT_TRUE(RegisterCommand(kCommandId + 1, false));
  // The result of RunCommand is passed through, so the command that answers false makes
  // RunCommandById false even though it ran.
  EXPECT_TRUE(RunCommandById(kCommandId));
  EXPECT_FALSE(RunCommandById(kCommandId + 1));
  EXPECT_EQ(g_counts.commandRuns, 2);
  EXPECT_EQ(g_counts.commandDocument, GetActiveDocument());
  EXPECT_FALSE(RunCommandById(42));
}

TEST_F(PluginTest, RunningAnObjectPluginMakesTheFirstAndActiveObject) {
  ASSERT_TRUE(RegisterGenerator());
  Document* doc = GetActiveDocument();
  BaseObject* existing = BaseObject::Alloc(kTypeNull);
  doc->InsertObject(existing);

  // Running an object plug-in's ID allocates the object, puts it first in the active document,
  // makes it active and adds one change.
  ASSERT_TRUE(RunCommandById(kGeneratorId, 0));
  BaseObject* made = doc->FirstObject();
  ASSERT_NE(made, existing);
  EXPECT_EQ(made->Type(), kGeneratorId);
  EXPECT_EQ(made->Name(), String("Test Generator"));
  EXPECT_EQ(made->Next(), existing);
  EXPECT_EQ(doc->GetActiveObject(), made);
  EXPECT_EQ(doc->SearchObject("Test Generator"), made);
  EXPECT_EQ(doc->ChangeCount(), 1);

  // With object allocation failing, the run fails and neither the object list nor the change count
  // moves.
  faults::FailAll(AllocKind::kObject);
  EXPECT_FALSE(RunCommandById(kGeneratorId, 0));
  EXPECT_EQ(doc->FirstObject(), made);
  EXPECT_EQ(doc->ChangeCount(), 1);
}

// ---- evaluation ----

TEST_F(PluginTest, EvaluateBuildsGeneratorsAndKeepsOrReplacesTheirCache) {
  ASSERT_TRUE(RegisterGenerator());
  // Same data class, but info 0 lacks kObjectGenerator.
  ASSERT_TRUE(RegisterObjectPlugin(kPlainObjectId, "Plain", 0, &TestGenerator::Alloc, "", nullptr, 0, kApi));
  Document* doc = GetActiveDocument();
  ASSERT_TRUE(RunCommandById(kGeneratorId));
  BaseObject* generator = doc->GetActiveObject();
  BaseObject* path = BaseObject::Alloc(kTypeArc);
  path->SetName("path");
  doc->InsertObject(path, generator);
  // A plug-in object without the generator flag is never built.
  BaseObject* plain = BaseObject::Alloc(kPlainObjectId);
  doc->InsertObject(plain);
  doc->InsertObject(BaseObject::Alloc(kTypeArc), plain);

  // Only the flagged generator is built. Its result is cached on the generator and kept out of the
  // document, as the null GetDocument and the unchanged search show.
  doc->Evaluate();
  EXPECT_EQ(g_counts.builds, 1);
  EXPECT_EQ(g_counts.buildDocument, doc);
  BaseObject* first = generator->GetCache();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Type(), kTypeSweep);
  EXPECT_EQ(first->GetDocument(), nullptr);
  ASSERT_NE(first->Down(), nullptr);
  EXPECT_EQ(first->Down()->Name(), String("path"));
  EXPECT_EQ(first->Down()->GetDocument(), nullptr);
  EXPECT_EQ(doc->SearchObject("path"), path);  // the result is not part of the document
  EXPECT_EQ(plain->GetCache(), nullptr);

  // Same frame: the generator answers its cache, which stays as it is.
  doc->Evaluate();
  // The generator is asked again on every Evaluate; here it answers its own cache, which stays
  // alive.
  EXPECT_EQ(g_counts.builds, 2);
  EXPECT_EQ(generator->GetCache(), first);
  EXPECT_TRUE(Node::IsAlive(first));

  // Another frame: a new result replaces (and frees) the old one.
  doc->SetFrame(10);
  doc->Evaluate();
  BaseObject* second = generator->GetCache();
  EXPECT_NE(second, nullptr);
  EXPECT_FALSE(Node::IsAlive(first));

  // No result: the old one goes.
  BaseObject::Free(path);
  doc->Evaluate();
  EXPECT_EQ(generator->GetCache(), nullptr);
  EXPECT_FALSE(Node::IsAlive(second));
  // Four builds, because every Evaluate asks the generator once, even when it keeps its cache.
  EXPECT_EQ(g_counts.builds, 4);
}

TEST_F(PluginTest, EvaluateReachesGeneratorsInsideTheTree) {
  ASSERT_TRUE(RegisterGenerator());
  Document* doc = GetActiveDocument();
  BaseObject* group = BaseObject::Alloc(kTypeNull);
  doc->InsertObject(group);
  BaseObject* inner = BaseObject::Alloc(kGeneratorId);
  doc->InsertObject(inner, group);
  doc->InsertObject(BaseObject::Alloc(kTypeArc), inner);
  // Evaluate walks into the null object's children, so the nested generator is built once.
  doc->Evaluate();
  EXPECT_EQ(g_counts.builds, 1);
  EXPECT_NE(inner->GetCache(), nullptr);
}

// ---- the module's end ----

TEST_F(PluginTest, DropPluginsDestroysEveryCommandObject) {
  ASSERT_TRUE(RegisterCommand(kCommandId));
  ASSERT_TRUE(RegisterCommand(kCommandId + 1));
  ASSERT_TRUE(RegisterGenerator());
  // Dropping the plug-ins destroys every registered command object and empties the registry, so
  // the old ID no longer runs.
  DropPlugins();
  EXPECT_EQ(g_counts.commandsDestroyed, 2);
  EXPECT_TRUE(Plugins().empty());
  EXPECT_EQ(FindPlugin(kCommandId), nullptr);
  EXPECT_FALSE(RunCommandById(kCommandId));
  EXPECT_EQ(LiveBlocks(), blocksBefore_);
  // The IDs are free again.
  EXPECT_TRUE(RegisterCommand(kCommandId));
}

}  // namespace
}  // namespace host
