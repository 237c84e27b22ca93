// Loading, messaging, starting and ending the module through its entry, and the menu command.
#include <gtest/gtest.h>

#include <string>

#include "host/faults.h"
#include "host/feedback.h"
#include "host/kit.h"
#include "host/plugin.h"
#include "support/module_fixture.h"
#include "vartel_sweepobject/vartel_sweep_object.h"
#include "vartelv3/module/ids.h"

using namespace vartel;

namespace {

using host::Int32;

// Drives the entry directly; every load is balanced by an end.
class EntryTest : public ::testing::Test {
 protected:
  // Clears armed faults, recorded events and the active document, so no console line or fault of
  // an earlier test leaks in.
  void SetUp() override {
    host::faults::Reset();
    host::ClearEvents();
    host::ResetActiveDocument();
  }
  // Ends once for each load that answered 1, so the module is fully ended before its plugins are
  // dropped and the faults cleared.
  void TearDown() override {
    while (loads_ > 0) End();
    host::ResetActiveDocument();
    host::DropPlugins();
    host::faults::Reset();
  }
  // The version goes by address and the path as a non-const char*, as the entry takes them; only
  // an answer of 1 counts as a load that TearDown must balance.
  Int32 Load(Int32 version, const char* path) {
    const Int32 answer = c4d_main(host::kActionLoad, &version, const_cast<char*>(path), nullptr);
    if (answer == 1) ++loads_;
    return answer;
  }
  Int32 Message(Int32 id) { return c4d_main(host::kActionMessage, &id, nullptr, nullptr); }
  Int32 Start() { return c4d_main(host::kActionStart, nullptr, nullptr, nullptr); }
  // The count drops before the call, so TearDown never ends the same load twice, whatever End
  // answers.
  Int32 End() {
    --loads_;
    return c4d_main(host::kActionEnd, nullptr, nullptr, nullptr);
  }
  // Keeps only console events, as UTF-8, in the order they were recorded.
  std::vector<std::string> Console() {
    std::vector<std::string> out;
    for (const host::String& s : host::EventTexts(host::EventKind::kConsole)) out.push_back(s.ToUtf8());
    return out;
  }
  const std::string modulePath = std::string(VARTEL_BUILD_DIR) + "/vartel.so";
  int loads_ = 0;
};

// A version below 16049, a null path and an empty path are each refused; a real path is accepted,
// and its folder becomes the module folder.
TEST_F(EntryTest, LoadChecksTheInterfaceVersionAndThePath) {
  EXPECT_EQ(Load(16048, modulePath.c_str()), host::kEntryRefused);
  EXPECT_EQ(Load(16049, nullptr), host::kEntryRefused);
  EXPECT_EQ(Load(16049, ""), host::kEntryRefused);
  EXPECT_EQ(Load(16049, modulePath.c_str()), 1);
  EXPECT_EQ(host::ModuleFolder(), host::Filename(VARTEL_BUILD_DIR));
}

// Messages 0 and 1 answer 1 and message 2 answers -1; the version action answers 5 and an unknown
// action -1.
TEST_F(EntryTest, MessagesVersionAndUnknownActions) {
  ASSERT_EQ(Load(16049, modulePath.c_str()), 1);
  EXPECT_EQ(Message(0), 1);
  EXPECT_EQ(Message(1), 1);
  EXPECT_EQ(Message(2), -1);
  EXPECT_EQ(c4d_main(host::kActionVersion, nullptr, nullptr, nullptr), 5);
  EXPECT_EQ(c4d_main(99, nullptr, nullptr, nullptr), -1);
}

// A path in an empty folder still loads, but message 1 fails; start then registers the command and
// prints its line, fails the generator, and answers 0.
TEST_F(EntryTest, ResourcesMissingFailsMessageOneAndTheGeneratorRegistration) {
  const std::string dir = vtest::MakeTempDir();
  const std::string path = dir + "/vartel.so";
  ASSERT_EQ(Load(16049, path.c_str()), 1);
  EXPECT_EQ(Message(1), -1);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Console(), (std::vector<std::string>{"Vartel V3.0 initialized.", "Error initializing Vartel SweepObject"}));
  EXPECT_NE(host::FindPlugin(ID_VARTELV3), nullptr);
  EXPECT_EQ(host::FindPlugin(ID_VARTELSWEEPOBJECT), nullptr);
}

// The command registers and prints first, then the generator; both carry an icon and the accepted
// interface version.
TEST_F(EntryTest, StartRegistersTheCommandThenTheGenerator) {
  ASSERT_EQ(Load(16049, modulePath.c_str()), 1);
  ASSERT_EQ(Message(1), 1);
  EXPECT_EQ(Start(), 1);
  EXPECT_EQ(Console(), (std::vector<std::string>{"Vartel V3.0 initialized.", "Vartel SweepObject initialized."}));

  const host::PluginInfo* command = host::FindPlugin(ID_VARTELV3);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->kind, host::PluginKind::kCommand);
  EXPECT_EQ(command->name, host::String("Vartel V3.0"));
  EXPECT_EQ(command->help, host::String("Vartel V3.0"));
  EXPECT_TRUE(command->hasIcon);
  EXPECT_EQ(command->apiVersion, 16049);

  const host::PluginInfo* generator = host::FindPlugin(ID_VARTELSWEEPOBJECT);
  ASSERT_NE(generator, nullptr);
  EXPECT_EQ(generator->kind, host::PluginKind::kObject);
  EXPECT_EQ(generator->name, host::String("Vartel SweepObject"));
  EXPECT_EQ(generator->description, host::String("vartelsweep"));
  EXPECT_EQ(generator->info, 0x10000004);
  EXPECT_TRUE(generator->hasIcon);
  EXPECT_EQ(generator->apiVersion, 16049);
}

// Refusing the command stops the start there: one error line, and the generator is never
// registered.
TEST_F(EntryTest, RefusedCommandPrintsOneLineAndSkipsTheGenerator) {
  ASSERT_EQ(Load(16049, modulePath.c_str()), 1);
  ASSERT_EQ(Message(1), 1);
  host::faults::RefuseRegistration(ID_VARTELV3);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Console(), std::vector<std::string>{"Error initializing Vartel V3.0"});
  EXPECT_EQ(host::FindPlugin(ID_VARTELSWEEPOBJECT), nullptr);
}

// A refused generator fails the start but leaves the command registered.
TEST_F(EntryTest, RefusedGeneratorKeepsTheCommand) {
  ASSERT_EQ(Load(16049, modulePath.c_str()), 1);
  ASSERT_EQ(Message(1), 1);
  host::faults::RefuseRegistration(ID_VARTELSWEEPOBJECT);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Console(), (std::vector<std::string>{"Vartel V3.0 initialized.", "Error initializing Vartel SweepObject"}));
  EXPECT_NE(host::FindPlugin(ID_VARTELV3), nullptr);
}

TEST_F(EntryTest, CommandObjectThatCannotBeAllocatedFailsTheRegistration) {
  ASSERT_EQ(Load(16049, modulePath.c_str()), 1);
  ASSERT_EQ(Message(1), 1);
  host::faults::FailNth(1);  // the command object is the first allocation of the start
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Console(), std::vector<std::string>{"Error initializing Vartel V3.0"});
}

// The second load is accepted with another version; the first End leaves the module path set, and
// only the second clears it.
TEST_F(EntryTest, OnlyTheLastEndEndsTheModule) {
  ASSERT_EQ(Load(16049, modulePath.c_str()), 1);
  ASSERT_EQ(Load(16000, modulePath.c_str()), 1);  // a second load is not checked again
  EXPECT_EQ(End(), 1);
  EXPECT_EQ(host::ModulePath(), host::Filename(modulePath));
  EXPECT_EQ(End(), 1);
  EXPECT_TRUE(host::ModulePath().IsEmpty());
}

class MenuCommandTest : public vtest::ModuleTest {};

// The command opens the dialog non-modal at 400 by 200; after a close, it opens the same object
// again.
TEST_F(MenuCommandTest, OpensTheMainDialogNonModalAndReopensTheSameObject) {
  MainDialog& first = OpenMain();
  host::GeDialog* top = host::dialogs::Top();
  ASSERT_EQ(top, &first);
  EXPECT_EQ(top->DialogId(), DLG_MAIN);
  EXPECT_EQ(top->OpenType(), host::kDialogNonModal);
  EXPECT_EQ(top->Width(), 400);
  EXPECT_EQ(top->Height(), 200);
  EXPECT_EQ(top->Title(), host::String("Vartel V3.0"));

  ASSERT_TRUE(top->UserClose());
  EXPECT_EQ(host::dialogs::Top(), nullptr);
  MainDialog& second = OpenMain();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(host::dialogs::Top(), &second);
}

// Restoring with no layout data still answers true and puts the main dialog back on top.
TEST_F(MenuCommandTest, RestoringTheLayoutReopensTheDialog) {
  const host::PluginInfo* info = host::FindPlugin(ID_VARTELV3);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->command->RestoreDialogLayout(nullptr));
  EXPECT_EQ(host::dialogs::Top(), &Main());
}

// The generator's command inserts a new object first in the document and makes it active, with end
// frame 100 and radius 1.
TEST_F(MenuCommandTest, GeneratorCommandMakesAnActiveGeneratorWithDefaults) {
  ASSERT_TRUE(host::RunCommandById(ID_VARTELSWEEPOBJECT));
  host::BaseObject* op = Doc().FirstObject();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->Type(), ID_VARTELSWEEPOBJECT);
  EXPECT_EQ(Doc().GetActiveObject(), op);
  EXPECT_EQ(op->Name(), host::String("Vartel SweepObject"));
  const host::Container& p = op->Parameters();
  // The start frame is never set; it reads 0.
  EXPECT_FALSE(p.Has(VARTELSWEEP_START_FRAME));
  EXPECT_EQ(p.GetInt32(VARTELSWEEP_START_FRAME), 0);
  EXPECT_EQ(p.GetInt32(VARTELSWEEP_END_FRAME), 100);
  EXPECT_DOUBLE_EQ(p.GetFloat(VARTELSWEEP_RADIUS), 1.0);
}

}  // namespace
