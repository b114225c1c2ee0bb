// Interface files: the repository's keywords, controls built by type name,
// and the results and messages of broken files.
#include "support/UITestUtil.h"

#include "engine/ui/UIFactory.h"

namespace {

// Names() lists the repository's controls in the order GetControls iterates them. The cases below
// compare against one-element or exactly-known lists.
class UIRepositoryTest : public test::UITest {
protected:
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : repository.GetControls())
            names.push_back(entry.first);
        return names;
    }
    zov::UIRepository repository;
};

// With no control blocks, the keywords alone set the design size and the background colour.
TEST_F(UIRepositoryTest, AFileWithOnlyItsFrameLoadsTheDesignSizeAndNoControls)
{
    EXPECT_EQ(Load(repository, "interface { width 1024 height 768 background 0xFF102030 }"), 0);
    EXPECT_EQ(repository.GetDesignWidth(), 1024u);
    EXPECT_EQ(repository.GetDesignHeight(), 768u);
    EXPECT_EQ(repository.GetBackground(), 0xFF102030u);
    EXPECT_TRUE(repository.GetControls().empty());
}

// The result separates an unknown control type (ZOV_E_INVALID) from an unknown key or keyword
// (ZOV_E_NOTFOUND).
struct BrokenCase {
    const char* name;
    const char* text;
    zov::Result result;
    const char* errorLine; // the script's report: the token after the fault, the line after that token
    std::vector<std::string> kept;
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenFiles : public UIRepositoryTest, public ::testing::WithParamInterface<BrokenCase> {};

// The collected log lines are printed only if the expected error line is missing. That makes the
// actual report visible.
TEST_P(BrokenFiles, FailWithTheirResultAndKeepTheControlsBeforeTheFault)
{
    const BrokenCase& c = GetParam();
    EXPECT_EQ(Load(repository, c.text), c.result);
    std::string seen;
    for (const auto& line : log.Lines())
        seen += std::to_string(line.first) + " " + line.second + "\n";
    EXPECT_TRUE(log.HasError(c.errorLine)) << seen;
    EXPECT_EQ(Names(), c.kept);
}

// Each file holds a good control "a" before its fault. Loading stops at the fault, so "a" stays
// registered and nothing after it is registered. For example, "button" is not registered with the
// factory, so "b" never appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    ::testing::Values(
        BrokenCase{"UnknownType",
                   "interface {\nwidth 800\ncontrol dummy { base.name a }\ncontrol button { base.name b }\n}",
                   zov::ZOV_E_INVALID,
                   "Parsing script failed near token {, line 4",
                   {"a"}},
        BrokenCase{"UnknownKeyInABlock",
                   "interface {\ncontrol dummy { base.name a }\ncontrol dummy {\n base.name b\n base.size 3\n}\n}",
                   zov::ZOV_E_NOTFOUND,
                   "Parsing script failed near token 3, line 6",
                   {"a"}},
        BrokenCase{"UnknownKeyword",
                   "interface {\ncontrol dummy { base.name a }\nheigth 600\n}",
                   zov::ZOV_E_NOTFOUND,
                   "Parsing script failed near token 600, line 4",
                   {"a"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// A missing base.name gives the fixed name "unnamed_uiobject", and the registration message is
// logged exactly once.
TEST_F(UIRepositoryTest, AControlWithoutANameIsRegisteredAsUnnamed)
{
    EXPECT_EQ(Load(repository, "interface { control dummy { base.x 3 } }"), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"unnamed_uiobject"});
    EXPECT_EQ(log.Count("Control unnamed_uiobject has been registered"), 1);
}

// Loading again drops a and b from the repository. Because control is a shared pointer, the holder
// of "a" can still use it.
TEST_F(UIRepositoryTest, ASecondLoadReplacesEveryControl)
{
    EXPECT_EQ(Load(repository, "interface { control dummy { base.name a } control dummy { base.name b } }"), 0);
    boost::shared_ptr<zov::UIObject> kept = repository.GetControl("a");
    EXPECT_EQ(Load(repository, "interface { control dummy { base.name c } }"), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"c"});
    EXPECT_EQ(kept->GetName(), "a"); // a holder keeps its control alive
}

// An empty name returns nothing without logging. An unknown non-empty name logs one warning.
TEST_F(UIRepositoryTest, GetControlWarnsOnlyForAMissingNonEmptyName)
{
    EXPECT_EQ(Load(repository, "interface { control dummy { base.name a } }"), 0);
    log.Clear();
    EXPECT_FALSE(repository.GetControl(""));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(repository.GetControl("missing"));
    EXPECT_EQ(log.Count("Control missing not found!"), 1);
    EXPECT_TRUE(repository.GetControl("a"));
}

// Reading ends at the brace that closes interface, so the unknown "nonsense" type after it is
// never seen.
TEST_F(UIRepositoryTest, NothingAfterTheClosingBraceIsRead)
{
    EXPECT_EQ(Load(repository, "interface { control dummy { base.name a } } control nonsense { }"), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
}

TEST_F(UIRepositoryTest, ControlsKnowTheRepositoryThatMadeThem)
{
    EXPECT_EQ(Load(repository, "interface { control dummy { base.name a } }"), 0);
    EXPECT_EQ(repository.GetControl("a")->GetRepository(), &repository);
}

// The second Register for "dummy" has a creator that returns an empty pointer. Create still gives
// a control, which shows the first creator was kept.
TEST(UIFactory, UnknownTypesGiveNothingAndARegisteredTypeKeepsItsFirstCreator)
{
    zov::UIFactory* factory = zov::UIFactory::Instance();
    EXPECT_FALSE(factory->Create("no_such_control"));
    EXPECT_TRUE(factory->Create("dummy"));
    factory->Register("dummy", [] { return boost::shared_ptr<zov::UIObject>(); });
    EXPECT_TRUE(factory->Create("dummy"));
}

} // namespace
