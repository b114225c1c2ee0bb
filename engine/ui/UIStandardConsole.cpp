/*
 * Implements the drop-down console as a UIObject that also receives log lines. Print stores lines
 * in a ring of 127 slots under a recursive mutex that logging threads and the main thread share,
 * and UpdateText rebuilds from that ring either the open console's block of lines or the
 * mini-console's rows. Update runs on the main thread: it records that thread as owner, advances
 * the slide through closed, opening, open and closing, then places and updates the embedded
 * sprite, labels and edit, or counts down the mini-console. Parsing resets to closed without
 * moving focus; OnParseEnd names the prompt and then registers its text-entered handler.
 */
#include "engine/ui/UIStandardConsole.h"

#include "engine/core/Application.h"
#include "engine/core/Cmd.h"
#include "engine/core/NullDeleter.h"
#include "engine/core/TextConversion.h"
#include "engine/media/Font.h"
#include "engine/media/Shader.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIHandlers.h"
#include "engine/ui/UIInterface.h"

#include <algorithm>

namespace zov {

namespace {

// Indexed by log levels 0 to 2 in Print; any other level gets no prefix.
const wchar_t* const kPrefixes[] = {L"Critical: ", L"Error: ", L"Warning: "};

// The mini-console rises by its own height over its time.
const float kMiniConsoleRisePerTick = 0.00002f;

float ViewportWidth()
{
    return static_cast<float>(Viewport::Instance()->GetWidth());
}

float ViewportHeight()
{
    return static_cast<float>(Viewport::Instance()->GetHeight());
}

} // namespace

// mPromptHandle wraps the member prompt with a deleter that does nothing, so the shared pointer
// lent to an interface never frees a part of this object.
UIStandardConsole::UIStandardConsole()
    : mPromptHeight(0.0f), mPromptHandle(&mPromptEdit, NullDeleter()), mMessagesCount(0), mMessagesStartIndex(0),
      mFadeDistance(0.5f), mFadeTime(250), mCurrentState(ECS_CLOSED), mMoveTime(0), mTimeToHideMiniConsole(0),
      mMiniConsoleLinesNumber(3), mFocusInterface(nullptr)
{
    RegisterKeyword("standard_console.fade_distance", [this](unsigned int& pos, const std::string& text) {
        return StringToFloat(mFadeDistance, pos, text);
    });
    RegisterKeyword("standard_console.fade_time", [this](unsigned int& pos, const std::string& text) {
        return StringToUnsigned(mFadeTime, pos, text);
    });
    RegisterKeyword("standard_console.background_shader", [this](unsigned int& pos, const std::string& text) {
        return ReadBackgroundShader(pos, text);
    });
    RegisterKeyword("standard_console.font",
                    [this](unsigned int& pos, const std::string& text) { return ReadFont(pos, text); });
    RegisterKeyword("standard_console.miniconsole_lines", [this](unsigned int& pos, const std::string& text) {
        return StringToInt(mMiniConsoleLinesNumber, pos, text);
    });
}

UIStandardConsole::~UIStandardConsole()
{
}

long UIStandardConsole::ReadBackgroundShader(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    boost::shared_ptr<const Shader> shader = g_shaderCache.Get(name);
    if (shader)
        mBackgroundSprite.AddShader(shader);
    // The colour is read and applied either way.
    uint32_t color = 0;
    (void)StringToUnsigned(color, pos, text);
    mBackgroundSprite.SetColor(ARGB(color));
    return shader ? ZOV_OK : ZOV_E_CANTLOAD;
}

long UIStandardConsole::ReadFont(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    boost::shared_ptr<const Font> font = g_fontCache.Get(name);
    uint32_t color = 0;
    (void)StringToUnsigned(color, pos, text);
    SetFont(font, ARGB(color));
    return font ? ZOV_OK : ZOV_E_CANTLOAD;
}

void UIStandardConsole::SetFont(const boost::shared_ptr<const Font>& font, const ARGB& color)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mLinesLabel.SetFont(font);
    mLinesLabel.SetColor(color);
    mPromptLabel.SetFont(font);
    mPromptLabel.SetColor(color);
    mPromptEdit.SetFont(font);
    mPromptEdit.SetColor(color);
    mPromptHeight = mPromptEdit.GetHeight();
    mMiniConsoleEdit.SetFont(font);
    mMiniConsoleEdit.SetColor(ARGB(0xFFFFFFFF));
}

void UIStandardConsole::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mMessagesCount = 0;
    mMessagesStartIndex = 0;
    UpdateText();
}

void UIStandardConsole::Print(const int& level, const std::wstring& text)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const std::wstring prefix = level >= 0 && level < 3 ? kPrefixes[level] : L"";
    // Slots are filled at start plus count modulo 127: with 127 lines stored and start 5, the new
    // line lands in slot 5, the oldest, and start moves on to 6.
    mMessages[(mMessagesCount + mMessagesStartIndex) % kMaxMessages] = prefix + text;
    if (mMessagesCount < kMaxMessages)
        ++mMessagesCount;
    else
        ++mMessagesStartIndex; // the new line took the oldest one's slot
    // Every new line restarts the mini-console's countdown.
    mTimeToHideMiniConsole = kMiniConsoleTime;
    UpdateText();
}

void UIStandardConsole::Toggle()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mCurrentState == ECS_CLOSED || mCurrentState == ECS_CLOSING)
        SetState(ECS_OPENING);
    else
        SetState(ECS_CLOSING);
}

bool UIStandardConsole::IsOpen()
{
    return mCurrentState == ECS_OPEN;
}

void UIStandardConsole::SetState(const int32_t& state)
{
    // Values outside 0 to 3, such as a script's, are ignored.
    if (state < ECS_CLOSED || state > ECS_CLOSING)
        return;
    EnterState(static_cast<EConsoleState>(state), true);
}

void UIStandardConsole::EnterState(EConsoleState state, bool moveFocus)
{
    // Example: with mFadeTime 250, a close that has run 100 ticks and is turned back to opening
    // sets mMoveTime to 150, so the open slide resumes 150/250 of the way down. The mutex is
    // recursive because Toggle and SetState callers may already hold it.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // A slide that turns back starts from where the other one stands.
    if (state == ECS_OPENING)
        mMoveTime = mCurrentState == ECS_CLOSING ? mFadeTime - mMoveTime : 0;
    else if (state == ECS_CLOSING)
        mMoveTime = mCurrentState == ECS_OPENING ? mFadeTime - mMoveTime : 0;
    mCurrentState = state;
    if (moveFocus)
        MoveFocus(state);
    UpdateText();
    // Update(0) places everything for the new state without advancing time; with mFadeTime 0 it
    // enters OPEN or CLOSED again at once, recursing through this method.
    Update(0);
}

UIInterface* UIStandardConsole::FocusInterface() const
{
    // An interface set explicitly wins; otherwise the application's current one, or null when
    // there is no application.
    if (mFocusInterface)
        return mFocusInterface;
    Application* app = GetApplication();
    return app ? app->GetInterface() : nullptr;
}

void UIStandardConsole::MoveFocus(EConsoleState state)
{
    // Closed: the holder from before the console opened gets the focus back,
    // in whichever interface the prompt borrowed it from.
    if (state == ECS_CLOSED) {
        mPromptEdit.LeaveInterfaces();
        return;
    }
    UIInterface* ui = FocusInterface();
    if (!ui)
        return;
    // Keys typed during a slide reach no control; fully open, the prompt.
    ui->LendFocus(&mPromptEdit, state == ECS_OPEN ? boost::shared_ptr<UIFocusable>(mPromptHandle)
                                                  : boost::shared_ptr<UIFocusable>());
}

void UIStandardConsole::OnDetached()
{
    UIObject::OnDetached();
    mPromptEdit.LeaveInterfaces();
}

int32_t UIStandardConsole::MiniConsoleRows() const
{
    // Example: -2 gives 0 rows and 500 gives 127.
    return std::min<int32_t>(std::max<int32_t>(mMiniConsoleLinesNumber, 0), kMaxMessages);
}

bool UIStandardConsole::IsMiniConsoleShown() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mCurrentState == ECS_CLOSED && mTimeToHideMiniConsole > 0 && MiniConsoleRows() > 0;
}

bool UIStandardConsole::GetMiniConsoleBottom(float& bottom) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!IsMiniConsoleShown())
        return false;
    bottom = mMiniConsoleEdit.GetY() - mMiniConsoleEdit.GetHeight();
    return true;
}

const std::wstring* UIStandardConsole::Line(int64_t index) const
{
    const int64_t first = mMessagesStartIndex;
    // Indices are absolute (start plus offset), not slots; anything outside the stored window
    // gives null.
    if (index < first || index >= first + mMessagesCount)
        return nullptr;
    // Example: index 130 maps to slot 3.
    return &mMessages[static_cast<uint64_t>(index) % kMaxMessages];
}

void UIStandardConsole::UpdateText()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Only the thread that updates the console (or any thread before the first update) reads the
    // prompt; other threads keep the stored copy.
    if (mOwner == std::thread::id() || mOwner == std::this_thread::get_id())
        mPromptHeight = mPromptEdit.GetHeight();
    if (mCurrentState != ECS_CLOSED)
        UpdateLinesText();
    else
        UpdateMiniConsoleText();
}

void UIStandardConsole::UpdateLinesText()
{
    // The newest lines that fill the open console, plus the one that reaches its height.
    const float available = ViewportHeight() * mFadeDistance - 5 - 4 * mPromptHeight;
    std::wstring text;
    // Cleared first so an empty ring leaves the label empty.
    mLinesLabel.SetText(text);
    const int64_t end = static_cast<int64_t>(mMessagesStartIndex) + mMessagesCount;
    // Lines are prepended newest first until twice the label's half height reaches the room left:
    // with a viewport 600 high, fade distance 0.5 and prompt height 10, that room is 300 - 5 - 40
    // = 255.
    for (int64_t i = end - 1; i >= static_cast<int64_t>(mMessagesStartIndex); --i) {
        text = *Line(i) + L"\n" + text;
        mLinesLabel.SetText(text);
        if (2 * mLinesLabel.GetHeight() >= available)
            break;
    }
}

void UIStandardConsole::UpdateMiniConsoleText()
{
    if (mTimeToHideMiniConsole < 0)
        return;
    // The edit's left edge and top at the viewport's left and top, since the console's own
    // geometry is centred on 0.
    mMiniConsoleEdit.SetPosX(-ViewportWidth() / 2);
    mMiniConsoleEdit.SetPosY(ViewportHeight() / 2);
    // An empty first row, then the newest lines, the newest at the bottom.
    std::wstring text;
    const int64_t end = static_cast<int64_t>(mMessagesStartIndex) + mMessagesCount;
    // The loop may start below the start index: Line then gives null and the row stays blank, so
    // one stored line and 3 rows show two empty rows above it.
    for (int64_t i = end - MiniConsoleRows(); i < end; ++i) {
        const std::wstring* line = Line(i);
        text += L"\n";
        if (line)
            text += *line;
    }
    mMiniConsoleEdit.SetText(text);
}

Result UIStandardConsole::OnParseBegin()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    Clear();
    mFadeDistance = 0.5f;
    mFadeTime = 250;
    mMiniConsoleLinesNumber = 3;
    EnterState(ECS_CLOSED, false);
    return ZOV_OK;
}

Result UIStandardConsole::OnParseEnd()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mLinesLabel.SetRealSize(true);
        mPromptLabel.SetRealSize(true);
        mPromptEdit.SetRealSize(true);
        mMiniConsoleEdit.SetRealSize(true);
        mPromptHeight = mPromptEdit.GetHeight();
        mPromptLabel.SetText(L">");
        EnterState(ECS_CLOSED, false);
        UpdateText();
        mPromptEdit.SetName(mName + "_prompt_edit"); // also makes it ready: it raises its events
    }
    // The handler's name comes from the prompt name set just above, so this must follow SetName.
    RegisterPromptHandler("OnTextEntered_" + mPromptEdit.GetName());
    return UIObject::OnParseEnd();
}

void UIStandardConsole::SetX(float)
{
}

void UIStandardConsole::SetY(float)
{
}

void UIStandardConsole::SetWidth(float)
{
}

void UIStandardConsole::SetHeight(float)
{
}

void UIStandardConsole::Update(int64_t dt)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Marks this thread as the one whose prompt height UpdateText may read.
    mOwner = std::this_thread::get_id();
    mPromptHeight = mPromptEdit.GetHeight();
    const float w = ViewportWidth(), h = ViewportHeight();
    UIObject::SetX(0);
    UIObject::SetWidth(w / 2);
    UIObject::SetHeight(h / 2);
    const float f = mFadeDistance;
    const float T = static_cast<float>(mFadeTime);
    switch (mCurrentState) {
    // Top at h with half height h/2 puts the bottom edge at h/2, the screen's top, just out of
    // view.
    case ECS_CLOSED: UIObject::SetY(h); break;
    case ECS_OPENING:
        // Example: mFadeTime 250, fade distance 0.5, h 600 and 100 ticks gone place the top at 600
        // * (1 - 0.5 * 0.4) = 480.
        mMoveTime += static_cast<uint32_t>(dt);
        // A slide of no time ends at once instead of dividing by zero.
        if (mMoveTime > mFadeTime || mFadeTime == 0)
            EnterState(ECS_OPEN, true);
        else
            UIObject::SetY(h * (1 - f * static_cast<float>(mMoveTime) / T));
        break;
    // With fade distance 0.5 the top sits at h/2, the screen's top, and the console covers the
    // upper half.
    case ECS_OPEN: UIObject::SetY(h * (1 - f)); break;
    case ECS_CLOSING:
        mMoveTime += static_cast<uint32_t>(dt);
        // Mirrors the opening slide: the top climbs from h * (1 - f) back to h.
        if (mMoveTime > mFadeTime || mFadeTime == 0)
            EnterState(ECS_CLOSED, true);
        else
            UIObject::SetY(h * (1 - (1 - static_cast<float>(mMoveTime) / T) * f));
        break;
    }
    if (mCurrentState != ECS_CLOSED)
        PlaceParts(dt);
    else
        UpdateMiniConsole(dt);
}

void UIStandardConsole::PlaceParts(int64_t dt)
{
    // Edges from the centre and half sizes; the parts are placed from these.
    const float left = mX - mWidth, bottom = mY - mHeight;
    mBackgroundSprite.SetX(mX);
    mBackgroundSprite.SetY(mY);
    mBackgroundSprite.SetWidth(mWidth);
    mBackgroundSprite.SetHeight(mHeight);
    mPromptLabel.SetLeft(left + 5);
    mPromptLabel.SetTop(bottom + 15);
    mPromptEdit.SetPosX(mPromptLabel.GetX() + mPromptLabel.GetWidth());
    mPromptEdit.SetPosY(mPromptLabel.GetTop());
    // The block of lines ends three prompt half heights above the prompt.
    mLinesLabel.SetLeft(mPromptLabel.GetLeft());
    mLinesLabel.SetY(bottom + 15 + 3 * mPromptLabel.GetHeight() + mLinesLabel.GetHeight());
    mBackgroundSprite.Update(dt);
    mLinesLabel.Update(dt);
    mPromptLabel.Update(dt);
    mPromptEdit.Update(dt);
}

void UIStandardConsole::UpdateMiniConsole(int64_t dt)
{
    // The countdown stops at zero: it never runs on below it nor wraps.
    if (mTimeToHideMiniConsole <= 0)
        return;
    // Compared in 64 bits before storing: 100 ticks left and a dt of 250 give 0, not a negative or
    // a wrapped count.
    mTimeToHideMiniConsole = dt >= mTimeToHideMiniConsole ? 0 : static_cast<int32_t>(mTimeToHideMiniConsole - dt);
    if (mTimeToHideMiniConsole <= 0)
        return;
    mMiniConsoleEdit.Update(dt);
    // 0 at the full 50000 ticks and 1 at the end, so the edit climbs by twice its half height, its
    // whole height, out of view.
    const float rise = 1 - static_cast<float>(mTimeToHideMiniConsole) * kMiniConsoleRisePerTick;
    mMiniConsoleEdit.SetPosY(ViewportHeight() / 2 + 2 * mMiniConsoleEdit.GetHeight() * rise);
}

void UIStandardConsole::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const ARGB c = MultiplyARGB(color, mColor);
    if (c.a == 0)
        return;
    // Open or sliding, all parts draw; closed, only the mini-console while its countdown runs.
    if (mCurrentState != ECS_CLOSED) {
        mBackgroundSprite.Render(c, offset, scale);
        mLinesLabel.Render(c, offset, scale);
        mPromptLabel.Render(c, offset, scale);
        mPromptEdit.Render(c, offset, scale);
    } else if (IsMiniConsoleShown()) {
        mMiniConsoleEdit.Render(c, offset, scale);
    }
}

void UIStandardConsole::OnPromptEntered(UIEdit* edit)
{
    if (!edit)
        return;
    Cmd* cmd = Cmd::Instance();
    cmd->SetConsoleInput(1);
    cmd->Execute(WideToAnsi(edit->GetText()));
    // Reset after the command so later commands from elsewhere do not count as console input.
    cmd->SetConsoleInput(0);
    edit->SetText(std::wstring());
}

} // namespace zov
