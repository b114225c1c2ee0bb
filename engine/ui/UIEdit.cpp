#include "engine/ui/UIEdit.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/TextConversion.h"
#include "engine/media/Font.h"
#include "engine/ui/UIHandlers.h"

#include "platform/win32/Win32.h"

namespace zov {

namespace {

const wchar_t kBackspace = 8;
const wchar_t kTab = 9;
const wchar_t kLineFeed = 10;
const wchar_t kReturn = 13;
const wchar_t kPaste = 22; // Ctrl+V

// The caret's phase: the pulse advances by 32767 × 0.0004 angle units a
// tick, about 5000 ticks a pulse; the product wraps, so the phase jumps
// every 131076 ticks.
int16_t CaretAngle(uint32_t localTime)
{
    const uint32_t p = localTime * 32767u;
    const int64_t a = static_cast<int64_t>(static_cast<double>(p) * static_cast<double>(0.0004f));
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(a) & 0xFFFFu));
}

// The clipboard's text, empty when it holds none or cannot be opened.
std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(Engine::Instance()->GetWindow()))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data)))
            text = chars;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Where the text holds more than `limit` characters, a surrogate pair
// counting as one: the index of the first unit to cut, else npos.
size_t CutPosition(const std::wstring& text, uint32_t limit)
{
    uint32_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLowSurrogate(static_cast<uint32_t>(text[i])) && i > 0 &&
            IsHighSurrogate(static_cast<uint32_t>(text[i - 1])))
            continue;
        if (characters == limit)
            return i;
        ++characters;
    }
    return std::wstring::npos;
}

// Takes the last character off, both halves of a pair.
void EraseLastCharacter(std::wstring& text)
{
    if (text.empty())
        return;
    size_t n = 1;
    if (text.size() >= 2 && IsLowSurrogate(static_cast<uint32_t>(text.back())) &&
        IsHighSurrogate(static_cast<uint32_t>(text[text.size() - 2])))
        n = 2;
    text.erase(text.size() - n);
}

} // namespace

UIEdit::UIEdit() : mMaxChars(kDefaultMaxChars), mLocalTime(0), mPasting(false), mPendingHigh(0)
{
    RegisterKeyword("edit.font",
                    [this](unsigned int& pos, const std::string& text) { return ReadFont(pos, text); });
    RegisterKeyword("edit.text",
                    [this](unsigned int& pos, const std::string& text) { return ReadText(pos, text); });
    RegisterKeyword("edit.real_size",
                    [this](unsigned int& pos, const std::string& text) { return ReadRealSize(pos, text); });
    RegisterKeyword("edit.x_scale", [this](unsigned int& pos, const std::string& text) {
        return ReadScale(&UIEdit::SetXScale, pos, text);
    });
    RegisterKeyword("edit.y_scale", [this](unsigned int& pos, const std::string& text) {
        return ReadScale(&UIEdit::SetYScale, pos, text);
    });
    // Only stored: the text is cut at the next layout.
    RegisterKeyword("edit.max_chars", [this](unsigned int& pos, const std::string& text) {
        return StringToUnsigned(mMaxChars, pos, text);
    });
}

UIEdit::~UIEdit()
{
}

long UIEdit::ReadFont(unsigned int& pos, const std::string& text)
{
    std::string name;
    (void)StringToString(name, pos, text);
    boost::shared_ptr<const Font> font = g_fontCache.Get(name);
    SetFont(font);
    return font ? ZOV_OK : ZOV_E_CANTLOAD;
}

long UIEdit::ReadText(unsigned int& pos, const std::string& text)
{
    // The text itself in UTF-8, not a message key.
    std::string value;
    (void)StringToString(value, pos, text);
    SetText(Utf8ToWide(value));
    return ZOV_OK;
}

long UIEdit::ReadRealSize(unsigned int& pos, const std::string& text)
{
    int32_t value = 0;
    const long r = StringToInt(value, pos, text);
    SetRealSize(value != 0);
    return r;
}

long UIEdit::ReadScale(void (UIEdit::*setter)(float), unsigned int& pos, const std::string& text)
{
    float value = 1;
    const long r = StringToFloat(value, pos, text);
    (this->*setter)(value);
    return r;
}

Result UIEdit::OnParseEnd()
{
    return UIObject::OnParseEnd();
}

void UIEdit::SetX(float v)
{
    const float d = v - mX;
    UIObject::SetX(v);
    mTextLabel.SetX(mTextLabel.GetX() + d);
    mCaretLabel.SetX(mCaretLabel.GetX() + d);
}

void UIEdit::SetY(float v)
{
    const float d = v - mY;
    UIObject::SetY(v);
    mTextLabel.SetY(mTextLabel.GetY() + d);
    mCaretLabel.SetY(mCaretLabel.GetY() + d);
}

void UIEdit::SetWidth(float)
{
}

void UIEdit::SetHeight(float)
{
}

void UIEdit::SetText(const std::wstring& text)
{
    mText = text;
    UpdateLabels();
}

void UIEdit::SetMaxChars(uint32_t maxChars)
{
    mMaxChars = maxChars;
    UpdateLabels();
}

void UIEdit::SetFont(const boost::shared_ptr<const Font>& font)
{
    mTextLabel.SetFont(font);
    mCaretLabel.SetFont(font);
}

void UIEdit::SetXScale(float scale)
{
    mTextLabel.SetXScale(scale);
    mCaretLabel.SetXScale(scale);
}

void UIEdit::SetYScale(float scale)
{
    mTextLabel.SetYScale(scale);
    mCaretLabel.SetYScale(scale);
}

void UIEdit::SetRealSize(bool realSize)
{
    // Takes effect at each label's next layout.
    mTextLabel.SetRealSize(realSize);
    mCaretLabel.SetRealSize(realSize);
}

void UIEdit::SetPosX(float v)
{
    const float d = v - mTextLabel.GetLeft();
    mTextLabel.SetLeft(v);
    UIObject::SetX(mX + d);
    mCaretLabel.SetX(mCaretLabel.GetX() + d);
}

void UIEdit::SetPosY(float v)
{
    const float d = v - mTextLabel.GetTop();
    mTextLabel.SetTop(v);
    UIObject::SetY(mY + d);
    mCaretLabel.SetY(mCaretLabel.GetY() + d);
}

void UIEdit::UpdateLabels()
{
    const size_t cut = CutPosition(mText, mMaxChars);
    if (cut != std::wstring::npos)
        mText.resize(cut);
    mCaretLabel.SetText(HasFocus() ? L"|" : L"");
    mTextLabel.SetText(mText);
    const float wt = mTextLabel.GetWidth(), ht = mTextLabel.GetHeight(), wc = mCaretLabel.GetWidth();
    UIObject::SetWidth(wt + wc);
    UIObject::SetHeight(ht);
    UIObject::SetX(mTextLabel.GetLeft() + wt + wc);
    UIObject::SetY(mTextLabel.GetY());
    mCaretLabel.SetX(mTextLabel.GetX() + wt + wc);
    mCaretLabel.SetY(mTextLabel.GetY());
}

void UIEdit::RaiseEvent(const char* event)
{
    if (IsReady())
        (void)CallEditHandler(std::string(event) + mName, this);
}

void UIEdit::OnKey(wchar_t ch)
{
    wchar_t units[2];
    if (ToUtf16(static_cast<uint32_t>(ch), units) == 2) {
        // A whole character handed at once: as if its halves were typed.
        mPendingHigh = units[0];
        ch = units[1];
    } else {
        ch = units[0];
    }
    if (IsHighSurrogate(static_cast<uint32_t>(ch))) {
        // The character is complete, and its events raised, with its second half.
        mPendingHigh = ch;
        return;
    }
    const wchar_t high = mPendingHigh;
    mPendingHigh = 0;
    if (IsLowSurrogate(static_cast<uint32_t>(ch))) {
        // Half a character is no character: a lone second half is dropped.
        if (high) {
            mText += high;
            mText += ch;
        }
    } else if (!ApplyKey(ch)) {
        return;
    }
    // A character past the limit is part of the text while the handler runs.
    RaiseEvent("OnTextChanged_");
    UpdateLabels();
}

bool UIEdit::ApplyKey(wchar_t c)
{
    switch (c) {
    case kBackspace: EraseLastCharacter(mText); break;
    case kTab: break;
    case kLineFeed:
    case kReturn:
        // The handler may change the text; nothing else happens here.
        RaiseEvent("OnTextEntered_");
        return false;
    case kPaste: Paste(); break;
    default: mText += c; break;
    }
    return true;
}

void UIEdit::Paste()
{
    // A pasted Ctrl+V would paste again without end.
    if (mPasting)
        return;
    mPasting = true;
    const std::wstring text = ClipboardText();
    for (wchar_t c : text) {
        // A handler that takes the focus away ends the paste.
        if (!HasFocus())
            break;
        if (c == kReturn || c == kPaste)
            continue;
        OnKey(c);
    }
    mPasting = false;
}

void UIEdit::OnGotFocus()
{
    mFlags |= kFocused;
    UpdateLabels();
}

void UIEdit::OnLostFocus()
{
    mFlags &= ~kFocused;
    mPendingHigh = 0;
    UpdateLabels();
}

void UIEdit::Update(int64_t dt)
{
    mTextLabel.Update(dt);
    mCaretLabel.Update(dt);
    mLocalTime += static_cast<uint32_t>(dt);
    if (HasFocus())
        UpdateCaretColor();
}

void UIEdit::UpdateCaretColor()
{
    const float s = Math::Instance()->Sin(CaretAngle(mLocalTime));
    const uint8_t alpha = static_cast<uint8_t>(static_cast<int>((s * 0.5f + 0.5f) * 255.0f));
    mCaretLabel.SetColor(ARGB(alpha, 255, 255, 255));
}

void UIEdit::Render(const ARGB& color, const Vec2& offset, const Vec2& scale)
{
    const ARGB c = MultiplyARGB(color, mColor);
    if (c.a == 0)
        return;
    mTextLabel.Render(c, offset, scale);
    mCaretLabel.Render(c, offset, scale);
}

} // namespace zov
