#pragma once

#include "engine/core/Console.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace zov {

class Font;
class UIFocusable;
class UIInterface;

// The drop-down console: slides down from above the screen to cover a share
// of its height, shows the newest log lines above a ">" prompt and runs the
// line typed there as a command line. While closed, a mini-console shows the
// newest few lines in the top left corner for a while after each new line,
// drifting up out of view. The embedded controls are parts of the console,
// not children: it places, updates and draws them itself.
class UIStandardConsole : public Console, public UIObject {
public:
    enum EConsoleState { ECS_CLOSED = 0, ECS_OPENING = 1, ECS_OPEN = 2, ECS_CLOSING = 3 };

    static constexpr uint32_t kMaxMessages = 127;
    // Ticks the mini-console stays after a new line.
    static constexpr int32_t kMiniConsoleTime = 50000;

    UIStandardConsole();
    ~UIStandardConsole() override;

    void Clear() override;
    void Print(const int& level, const std::wstring& text) override;
    void Toggle() override;
    bool IsOpen() override;

    Result OnParseBegin() override;
    Result OnParseEnd() override;
    // The console places itself in Update: these do nothing.
    void SetX(float v) override;
    void SetY(float v) override;
    void SetWidth(float v) override;
    void SetHeight(float v) override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void Update(int64_t dt) override;
    // The prompt leaves every interface with the console.
    void OnDetached() override;

    // Enters a state and places everything for it at once. From the start
    // of the slide open no control of the focus interface has the focus;
    // fully open, the prompt has it; once closed again the previous holder
    // gets it back, unless something else took it meanwhile.
    void SetState(const int32_t& state);
    EConsoleState GetState() const { return mCurrentState; }
    // Rebuilds the text of the lines (not closed) or of the mini-console (closed).
    void UpdateText();
    // The prompt's text-entered handler: runs the line as typed at the
    // console (variables that refuse console input stay), then empties it.
    static void OnPromptEntered(UIEdit* edit);

    // The font of the lines, the prompt and the mini-console; the colour of
    // all but the mini-console, which stays white.
    void SetFont(const boost::shared_ptr<const Font>& font, const ARGB& color);

    // Whose focus the prompt takes; null (the default) means the
    // application's current interface.
    void SetFocusInterface(UIInterface* ui) { mFocusInterface = ui; }

    uint32_t GetMessagesCount() const { return mMessagesCount; }
    uint32_t GetMessagesStartIndex() const { return mMessagesStartIndex; }
    // The line in the ring's slot (0 to 126).
    const std::wstring& GetSlot(uint32_t slot) const { return mMessages[slot % kMaxMessages]; }
    uint32_t GetMoveTime() const { return mMoveTime; }
    int32_t GetTimeToHideMiniConsole() const { return mTimeToHideMiniConsole; }
    float GetFadeDistance() const { return mFadeDistance; }
    uint32_t GetFadeTime() const { return mFadeTime; }
    int32_t GetMiniConsoleLinesNumber() const { return mMiniConsoleLinesNumber; }
    // The log lines the mini-console shows ("standard_console.miniconsole_lines",
    // 0 to 127); with none, no line is ever shown on screen while closed.
    int32_t MiniConsoleRows() const;
    // Closed, with lines on screen.
    bool IsMiniConsoleShown() const;
    // The lowest edge of those lines in interface units, while shown: what
    // else the screen's top left corner shows goes below it.
    bool GetMiniConsoleBottom(float& bottom) const;
    const UISprite& GetBackgroundSprite() const { return mBackgroundSprite; }
    const UILabel& GetLinesLabel() const { return mLinesLabel; }
    const UILabel& GetPromptLabel() const { return mPromptLabel; }
    UIEdit& GetPromptEdit() { return mPromptEdit; }
    const UIEdit& GetMiniConsoleEdit() const { return mMiniConsoleEdit; }
    const boost::shared_ptr<UIEdit>& GetPromptHandle() const { return mPromptHandle; }

private:
    long ReadBackgroundShader(unsigned int& pos, const std::string& text);
    long ReadFont(unsigned int& pos, const std::string& text);
    // Parsing (possibly on the loading thread) leaves every focus alone.
    void EnterState(EConsoleState state, bool moveFocus);
    void MoveFocus(EConsoleState state);
    UIInterface* FocusInterface() const;
    const std::wstring* Line(int64_t index) const;
    void UpdateLinesText();
    void UpdateMiniConsoleText();
    void PlaceParts(int64_t dt);
    void UpdateMiniConsole(int64_t dt);

    UISprite mBackgroundSprite;
    UILabel mLinesLabel;
    UILabel mPromptLabel;
    UIEdit mPromptEdit;
    // The prompt's height for laying out the lines. The prompt belongs to the
    // thread that updates the console, the main thread (keys are typed into
    // it there, without the console's lock): lines printed from other threads
    // lay out with this copy, taken on that thread, and never read the prompt.
    float mPromptHeight;
    std::thread::id mOwner; // none until the first update
    UIEdit mMiniConsoleEdit;
    boost::shared_ptr<UIEdit> mPromptHandle; // does not own the prompt
    std::wstring mMessages[kMaxMessages];
    uint32_t mMessagesCount;
    uint32_t mMessagesStartIndex;
    float mFadeDistance;
    uint32_t mFadeTime;
    EConsoleState mCurrentState;
    uint32_t mMoveTime;
    int32_t mTimeToHideMiniConsole;
    int32_t mMiniConsoleLinesNumber;

    UIInterface* mFocusInterface;
    // Lines arrive from every thread that logs while the main thread draws.
    mutable std::recursive_mutex mMutex;

    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
