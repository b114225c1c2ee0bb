// Controls through the save archive: tests/data/ui/controls.interface with
// an edit box and a console added draws the same picture (read back on the
// OpenGL device) after its root went through an archive; loading in place
// lets the former children go; damaged archives are refused without harm.
#include "support/ArchiveTestUtil.h"
#include "support/ControlsInterface.h"
#include "support/FileTestUtil.h"
#include "support/GLWindowFixture.h"
#include "support/ImageTestUtil.h"

#include "engine/media/Font.h"
#include "engine/ui/UIArchive.h"
#include "engine/ui/UIHScroll.h"
#include "engine/ui/UIRepository.h"

#include <boost/archive/archive_exception.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using test::Load;
using test::Save;
using zov::UIObject;

// The fixture's window is kSize pixels on each side, so every picture that Draw returns covers the
// same square area and two pictures can be compared directly.
const unsigned kSize = 256;

// Each test gets a window, the controls interface written to a scratch folder and loaded into
// repository, and root, the composite named "all", with an edit box and a dummy added to the end
// of its children.
class UIArchiveGLTest : public test::GLWindowTestWith<zov::Application> {
protected:
    UIArchiveGLTest() : GLWindowTestWith(kSize, kSize, "ui_archive") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GLWindowTest::SetUp());
        // The interface is prepared with a 16 by 16 solid image before LoadFile below, so the file
        // and the picture it names exist when the repository reads them.
        ASSERT_NO_FATAL_FAILURE(test::PrepareControlsInterface(folder, test::Solid(16, 16, 0xFF2060E0)));

        // A return of 0 means the file loaded. If "all" is missing or is not a composite, the cast
        // gives null and the assert stops the test before root is used.
        ASSERT_EQ(repository.LoadFile("controls.interface"), 0);
        root = boost::dynamic_pointer_cast<zov::UIComposite>(repository.GetControl("all"));
        ASSERT_TRUE(root);
        // The font must be found in the cache, or the fixture stops before the edit box is given a
        // null font.
        boost::shared_ptr<const zov::Font> font = zov::g_fontCache.Get("font\\system.font");
        ASSERT_TRUE(font);
        // The edit box gets a font, text and its own geometry, so the saved root holds a control
        // whose state differs from the one an empty UIEdit starts with.
        edit->SetFont(font);
        edit->SetText(L"typed");
        edit->SetX(-60);
        edit->SetY(-100);
        edit->SetWidth(50);
        edit->SetHeight(10);
        // root keeps raw pointers to edit and dummy, which the fixture owns through unique_ptr.
        // TearDown releases root and clears the repository before those members are destroyed.
        root->AddChild(edit.get());
        dummy->SetName("dummy");
        root->AddChild(dummy.get());
    }

    // The composite is released first, then the repository is emptied, and only then does the
    // window fixture tear down the device that drawing relied on.
    void TearDown() override
    {
        root.reset();
        repository.Clear();
        GLWindowTest::TearDown();
    }

    // One frame is drawn with white, offset (0, 0) and scale (1, 1), and the frame is read back,
    // so two controls drawn this way can be compared picture to picture.
    test::Picture Draw(UIObject& control)
    {
        render->BeginFrame();
        control.Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0, 0), zov::Vec2(1, 1));
        render->EndFrame();
        return ReadBack();
    }

    test::ScratchFolder folder{"ui_archive"};
    zov::UIRepository repository;
    boost::shared_ptr<zov::UIComposite> root;
    std::unique_ptr<zov::UIEdit> edit{new zov::UIEdit};
    std::unique_ptr<zov::UIDummy> dummy{new zov::UIDummy};
};

// The walk starts at the first child and follows mNextSibling until it reaches null. Equal vectors
// therefore mean the same names in the same order.
std::vector<std::string> ChildNames(UIObject& composite)
{
    std::vector<std::string> names;
    for (UIObject* child = composite.GetFirstChild(); child; child = child->mNextSibling)
        names.push_back(child->GetName());
    return names;
}

TEST_F(UIArchiveGLTest, AnInterfaceLoadedThroughAPointerDrawsTheSamePicture)
{
    const test::Picture before = Draw(*root);
    UIObject* saved = root.get();
    UIObject* raw = nullptr;
    // Saving through a UIObject pointer records the dynamic class, so Load into a null pointer
    // creates a new object of that class.
    ASSERT_NO_THROW(Load(Save(saved), raw));
    ASSERT_TRUE(raw);
    // The shared_ptr owns the loaded tree, so it is freed when the test ends even if a later check
    // fails.
    boost::shared_ptr<UIObject> loaded(raw);
    ASSERT_TRUE(dynamic_cast<zov::UIComposite*>(raw));
    EXPECT_EQ(ChildNames(*loaded), ChildNames(*root));
    // Every loaded child must point back to the new object, not to the root that was saved.
    for (UIObject* child = loaded->GetFirstChild(); child; child = child->mNextSibling)
        EXPECT_EQ(child->GetParent(), raw) << child->GetName();
    EXPECT_EQ(typeid(*loaded->GetFirstChild()), typeid(*root->GetFirstChild()));
    EXPECT_TRUE(Draw(*loaded) == before) << "the loaded interface draws another picture";
    // Saving the loaded tree again must give the same bytes, so the round trip lost nothing that
    // the archive writes.
    EXPECT_EQ(Save(static_cast<UIObject*>(loaded.get())), Save(saved)) << "saved again";
}

TEST_F(UIArchiveGLTest, AConsoleComesBackWithItsLinesAndItsPromptAgain)
{
    zov::UIStandardConsole console;
    console.SetName("console");
    console.SetState(zov::UIStandardConsole::ECS_OPEN);
    console.Print(zov::LL_INFO, L"first line");
    console.Print(zov::LL_INFO, L"second line");
    zov::UIStandardConsole loaded;
    // Here the console is loaded into an existing object by value rather than through a pointer.
    ASSERT_NO_THROW(Load(Save(console), loaded));
    EXPECT_EQ(loaded.GetName(), "console");
    EXPECT_EQ(loaded.GetState(), zov::UIStandardConsole::ECS_OPEN);
    EXPECT_EQ(loaded.GetMessagesCount(), console.GetMessagesCount());
    // Every slot up to kMaxMessages is compared, unused ones included, not only the message count.
    for (uint32_t slot = 0; slot < zov::UIStandardConsole::kMaxMessages; ++slot)
        ASSERT_EQ(loaded.GetSlot(slot), console.GetSlot(slot)) << slot;
    // The prompt handle must point at the loaded console's own edit, not at the one in the console
    // that was saved.
    EXPECT_EQ(loaded.GetPromptHandle().get(), &loaded.GetPromptEdit());
}

TEST_F(UIArchiveGLTest, LoadingACompositeInPlaceLetsItsFormerChildrenGo)
{
    zov::UIDummy lone; // outlives the composite that holds it
    zov::UIComposite other;
    lone.SetName("lone");
    other.AddChild(&lone);
    // The pointers are copied before the load, because loading in place replaces root's child
    // list.
    std::vector<UIObject*> former(root->GetChildren());
    ASSERT_FALSE(former.empty());

    ASSERT_NO_THROW(Load(Save(other), *root));
    EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"lone"});
    // Each former child, whether from the file or added by the fixture, must end with no parent
    // and no sibling link, so none still points into root.
    for (UIObject* child : former) {
        EXPECT_EQ(child->GetParent(), nullptr) << child->GetName();
        EXPECT_EQ(child->mNextSibling, nullptr) << child->GetName();
    }
}

TEST_F(UIArchiveGLTest, ACompositeHoldingAScrollBarCannotBeSaved)
{
    zov::UIHScroll scroll;
    // UIHScroll has no registration with the archive, so saving a composite that holds one throws
    // unregistered_class.
    root->AddChild(&scroll);
    try {
        Save(static_cast<UIObject*>(root.get()));
        ADD_FAILURE() << "saved";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, boost::archive::archive_exception::unregistered_class);
    }
    // This line is reached on both paths, because the catch does not rethrow. root keeps no
    // pointer to the local scroll bar after the test.
    root->RemoveChild(&scroll);
}

TEST(UIArchive, ASpriteWritesItsShaderCountAndItemVersionBeforeTheNames)
{
    zov::UISprite sprite;
    for (int i = 0; i < 3; ++i)
        sprite.AddShader(boost::shared_ptr<const zov::Shader>());
    // The three shaders are null pointers, which is why each name in the list below is empty.
    const std::string bytes = Save(sprite);
    // The list's preamble, count 3, item version 1, the pointer class's
    // preamble (untracked, version 1) once, then three empty names.
    const std::string list("\x00\x00"
                           "\x03\x00\x00\x00"
                           "\x01\x00\x00\x00"
                           "\x00\x01"
                           "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                           24);
    // The list only has to appear somewhere in the output, so fields that are saved before it do
    // not fix its offset.
    EXPECT_NE(bytes.find(list), std::string::npos);
}

// Every cut and every changed byte of a saved interface: the load either
// succeeds or throws the archive's error, and what it gives draws.
TEST_F(UIArchiveGLTest, DamagedArchivesAreRefusedWithoutHarm)
{
    // The root is saved once, and every damaged copy that TryDamaged makes is derived from these
    // bytes.
    const std::string bytes = Save(static_cast<UIObject*>(root.get()));
    test::LogCapture log; // the damage's messages stay out of the output
    // One frame is open around all the loads, so each object that loads can be rendered inside it.
    render->BeginFrame();
    test::TryDamaged(bytes, [&](const std::string& damaged) {
        UIObject* raw = nullptr;
        bool refused = false;
        try {
            Load(damaged, raw);
        } catch (const boost::archive::archive_exception&) {
            refused = true;
        }
        // raw is wrapped whether or not Load threw, so any object it produced is released at the
        // end of each round.
        boost::shared_ptr<UIObject> loaded(raw);
        if (loaded) {
            loaded->Render(zov::ARGB(0xFFFFFFFFu), zov::Vec2(0, 0), zov::Vec2(1, 1));
            // The batched triangles and sprites are flushed while the loaded control still exists.
            render->GetDrawTools().FlushTrisAndSprites();
        }
        // The lambda reports to TryDamaged whether this copy was refused with the archive's error.
        return refused;
    });
    render->EndFrame();
}

} // namespace
