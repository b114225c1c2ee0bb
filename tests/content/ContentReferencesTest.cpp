// The reference check of the shipped content: every name a content file
// gives resolves in the built game folder or resources.pack by the engine's
// own lookups; and the check itself, on small games that name what is not
// there.
#include "support/ContentReferences.h"
#include "support/FileTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Root of the built game folder; the pack is looked up under it as resources.pack.
const std::string kGame = ZOV_GAME_DIR_FROM_TESTS;

// Puts each failure on its own indented line, so the streamed message lists them one under
// another; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "  " + line + "\n";
    return out;
}

TEST(ContentReferencesTest, EveryNameTheShippedContentGivesResolvesInTheGame)
{
    // Each listed file carries its name, its text and where it came from, the game folder or the
    // pack.
    const std::vector<test::ContentFile> content = test::ListContent(kGame, kGame + "/resources.pack");
    size_t references = 0, packed = 0;
    for (const test::ContentFile& file : content) {
        references += test::CollectReferences(file.name, file.text).size();
        // The comparison yields a bool, which adds as 0 or 1, so this counts the files read from
        // the pack.
        packed += file.where == "resources.pack";
    }
    // The check must see the content: the pictures' shader scripts are packed.
    ASSERT_GT(packed, 50u) << "resources.pack holds too few scripts; was it built?";
    // With few references collected, an empty failure list below would prove little, so the
    // collector must first be seen finding names.
    ASSERT_GT(references, 100u);

    // A local file system rather than the engine's single instance, mounted with the folder and
    // the pack, so lookups run as the engine's would.
    zov::FileSystem files;
    test::MountGame(files, kGame, kGame + "/resources.pack");
    const std::vector<std::string> failures = test::CheckContent(files, content);
    EXPECT_TRUE(failures.empty()) << "names that resolve nowhere:\n" << Lines(failures);
}

// A small game: a folder with an effect, a picture and scripts, and a pack.
class ContentReferencesFixtureTest : public ::testing::Test {
protected:
    // Every file a passing case relies on: the effect under fx/dx8 for 2d_alpha_sprite, egg.png
    // for textures\egg, glow.tga and pop.wav for the sample. A test whose new file names anything
    // else must write that file too.
    void SetUp() override
    {
        game.Write("fx/dx8/2d_alpha_sprite.fx", "technique Main { pass P0 { } }");
        game.Write("textures/egg.png", "png");
        game.Write("textures/glow.tga", "tga");
        game.Write("sounds/pop.wav", "wav");
        // The texture is named without its extension and must be found as egg.png.
        game.Write("good.shader", "shader\n{\n    effect 2d_alpha_sprite\n    map DiffuseTex textures\\egg\n}\n");
        game.Write("pop.sample", "sample { wave sounds\\pop.wav }");
    }

    // An empty pack path mounts and lists the folder alone. Each call builds a new file system, so
    // files a test writes before calling are seen.
    std::vector<std::string> Check(const std::string& pack = std::string())
    {
        zov::FileSystem files;
        test::MountGame(files, game.Name(), pack);
        return test::CheckContent(files, test::ListContent(game.Name(), pack));
    }

    test::ScratchFolder game{"content_refs"};
};

TEST_F(ContentReferencesFixtureTest, AGameWhoseNamesAllResolvePasses)
{
    EXPECT_EQ(Check(), std::vector<std::string>());
}

TEST_F(ContentReferencesFixtureTest, AShaderNamingAMissingPictureFailsWithItsFileAndLine)
{
    game.Write("textures/bad.shader", "// a misspelt picture\nshader\n{\n    effect 2d_alpha_sprite\n"
                                      "    animmap DiffuseTex textures\\eg 0.25 0.5 8 16\n}\n");
    EXPECT_EQ(Check(), std::vector<std::string>{"textures\\bad.shader:5 (in the game folder): no image file for "
                                                "the texture name \"textures\\eg\""});
}

TEST_F(ContentReferencesFixtureTest, MissingNamesInEveryKindOfContentFileAreEachReported)
{
    game.Write("menu.interface", "interface\n{\n    control sprite { sprite.shader textures\\mising.shader }\n"
                                 "    control label { label.font \"font\\none.font\" }\n}\n");
    game.Write("config.ini", "// exec nothing.config in a comment is no name\nexec lost.config\n");
    game.Write("other.shader", "shader { effect 2d_glow map DiffuseTex textures\\egg:textures\\alpha*fmt.dxt5 }");
    // EXPECT_EQ compares vectors element by element, so this order is required as well as the
    // contents.
    const std::vector<std::string> expected = {
        "config.ini:2 (in the game folder): no file \"lost.config\"",
        "menu.interface:3 (in the game folder): no file \"textures\\mising.shader\"",
        "menu.interface:4 (in the game folder): no file \"font\\none.font\"",
        "other.shader:1 (in the game folder): no effect file for \"2d_glow\"",
        "other.shader:1 (in the game folder): no image file for the alpha name \"textures\\alpha\"",
    };
    EXPECT_EQ(Check(), expected);
}

TEST_F(ContentReferencesFixtureTest, NamesInThePackAreCheckedAndResolveAgainstIt)
{
    // The pack names a picture it holds and one that is nowhere.
    const std::string pack = test::MakePack({
        {"textures\\in_pack.png", "png"},
        {"textures\\packed.shader", "shader\n{\n    map DiffuseTex textures\\in_pack\n"
                                    "    map MaskTex textures\\gone\n}\n"},
    });
    game.Write("resources.pack", pack);
    EXPECT_EQ(Check(game.Path("resources.pack")),
              std::vector<std::string>{"textures\\packed.shader:4 (in resources.pack): no image file for the "
                                       "texture name \"textures\\gone\""});
}

// The lookups, one name at a time.
struct LookupCase {
    const char* title;
    test::ResourceKind kind;
    const char* name;
    bool resolves;
};

// Inherits the fixture so SetUp's small game is on disk for every lookup.
class ContentLookupTest : public ContentReferencesFixtureTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ContentLookupTest, ResolvesAsTheEngineLooksItUp)
{
    zov::FileSystem files;
    test::MountGame(files, game.Name(), std::string());
    test::ResourceReference reference;
    // The file name given in any report; no file of that name is needed.
    reference.file = "probe";
    reference.name = GetParam().name;
    reference.kind = GetParam().kind;
    // Resolve gives an empty string for a name that resolves, else a message, which is printed
    // when the expectation fails.
    EXPECT_EQ(test::Resolve(files, reference).empty(), GetParam().resolves) << test::Resolve(files, reference);
}

using K = test::ResourceKind;
// For example, egg.dds fails though egg.png exists, because a given extension is not replaced, and
// sounds\pop fails as a File because File names get no extension.
const LookupCase kLookups[] = {
    {"TextureWithoutExtensionFindsThePng", K::Texture, "textures\\egg", true},
    {"TextureNamesAreCaseBlind", K::Texture, "Textures\\EGG", true},
    {"TextureWithItsExtensionIsTakenAsItStands", K::Texture, "textures\\egg.png", true},
    {"TextureWithAnotherExtensionIsNotSearchedFurther", K::Texture, "textures\\egg.dds", false},
    {"TextureOptionsAreNotPartOfTheName", K::Texture, "textures\\glow*mipmaps.1", true},
    {"TextureWithAnAlphaPictureNeedsBoth", K::Texture, "textures\\egg:textures\\glow", true},
    {"CubeOfSixNamesNeedsEveryFace", K::Cubemap,
     "textures\\egg|textures\\egg|textures\\glow|textures\\glow|textures\\egg|textures\\nope", false},
    {"EffectWithoutExtensionFindsTheFxInTheEffectsFolder", K::Effect, "2d_alpha_sprite", true},
    {"EffectThatIsNowhere", K::Effect, "2d_nothing", false},
    {"FileIsNotGivenAnExtension", K::File, "sounds\\pop", false},
};

// Each case takes its test name from its title.
INSTANTIATE_TEST_SUITE_P(Names, ContentLookupTest, ::testing::ValuesIn(kLookups),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             return std::string(info.param.title);
                         });

} // namespace
