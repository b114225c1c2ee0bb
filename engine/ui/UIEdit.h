#pragma once

#include "engine/ui/UILabel.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace zov {

class Font;

// One line of text entry: the text in one embedded label, a pulsing caret
// "|" right after it in another while the edit holds the focus. Every typed
// character raises "OnTextChanged_<name>", Enter "OnTextEntered_<name>";
// Ctrl+V pastes the clipboard's text. The two labels are parts of the edit,
// not children: the edit places, updates and draws them.
class UIEdit : public UIObject {
public:
    static constexpr uint32_t kDefaultMaxChars = 0xFFFF;

    UIEdit();
    ~UIEdit() override;

    Result OnParseEnd() override;
    // The labels move along.
    void SetX(float v) override;
    void SetY(float v) override;
    // The size follows the text: these do nothing.
    void SetWidth(float v) override;
    void SetHeight(float v) override;
    void Render(const ARGB& color, const Vec2& offset, const Vec2& scale) override;
    void Update(int64_t dt) override;
    void PushScriptObject(lua_State* state) override;

    // A UTF-16 code unit, or a whole character beyond U+FFFF. A surrogate
    // pair is one character to the text, backspace and the limit.
    void OnKey(wchar_t ch) override;
    void OnGotFocus() override;
    void OnLostFocus() override;

    // No event.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return mText; }
    // A smaller limit cuts the text at once.
    void SetMaxChars(uint32_t maxChars);
    uint32_t GetMaxChars() const { return mMaxChars; }
    void SetFont(const boost::shared_ptr<const Font>& font);
    const boost::shared_ptr<const Font>& GetFont() const { return mTextLabel.GetFont(); }
    void SetXScale(float scale);
    float GetXScale() const { return mTextLabel.GetXScale(); }
    void SetYScale(float scale);
    float GetYScale() const { return mTextLabel.GetYScale(); }
    void SetRealSize(bool realSize);
    // The text's left and top edges; the edit and the caret move by as much.
    void SetPosX(float v);
    float GetPosX() const { return mTextLabel.GetLeft(); }
    void SetPosY(float v);
    float GetPosY() const { return mTextLabel.GetTop(); }
    uint32_t GetLocalTime() const { return mLocalTime; }

    // Cuts the text to the limit, shows or hides the caret, and fits the
    // edit's rectangle around the text and the caret.
    void UpdateLabels();

    const UILabel& GetTextLabel() const { return mTextLabel; }
    const UILabel& GetCaretLabel() const { return mCaretLabel; }

private:
    long ReadFont(unsigned int& pos, const std::string& text);
    long ReadText(unsigned int& pos, const std::string& text);
    long ReadRealSize(unsigned int& pos, const std::string& text);
    long ReadScale(void (UIEdit::*setter)(float), unsigned int& pos, const std::string& text);
    void Paste();
    // Applies one complete character (a pair's first half already joined to
    // the text); false when OnKey has nothing more to do.
    bool ApplyKey(wchar_t c);
    void UpdateCaretColor();
    void RaiseEvent(const char* event);

    std::wstring mText;
    UILabel mTextLabel;
    UILabel mCaretLabel;
    uint32_t mMaxChars;
    uint32_t mLocalTime; // ticks, wraps
    bool mPasting;
    // The first half of a character whose second half is still to come.
    wchar_t mPendingHigh;

    friend class boost::serialization::access;
    // The saved form: the UIObject part, then the class's own fields.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace zov
