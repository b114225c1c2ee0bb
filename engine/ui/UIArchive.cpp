// The saved forms of the controls, for the save archives of whatever holds
// controls: each writes its UIObject part, then its own fields; fonts and
// shaders go by file name; the children of a composite go as polymorphic
// pointers under the export keys.
#include "engine/ui/UIArchive.h"

#include "engine/core/Log.h"
#include "engine/core/NullDeleter.h"
#include "engine/core/SaveCollections.h"
#include "engine/core/SaveContainers.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/SaveValueForms.h"
#include "engine/media/SaveResourceForms.h"
#include "engine/media/ShaderConsts.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// These register each control's saved form under the key named in UIArchive.h, so that a UIObject
// pointer is written and read as its own class.
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UIScroll)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UIProgress)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UIDummy)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UIStandardConsole)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UIEdit)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UISprite)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UILabel)
BOOST_CLASS_EXPORT_IMPLEMENT(zov::UIComposite)

namespace boost {
namespace serialization {

// The shader lists of sprites are written item by item through SerializeItems.
template <class Archive>
void serialize(Archive& ar, std::vector<boost::shared_ptr<const zov::Shader>>& shaders, const unsigned int)
{
    zov::SerializeItems(ar, shaders);
}

} // namespace serialization
} // namespace boost

namespace zov {

using boost::serialization::base_object;
using boost::serialization::make_nvp;

// UIArchive.h takes the address of this constant, which keeps this file, and with it the forms and
// export keys, in every program that includes it.
const int kControlFormsLinked = 1;

namespace {

// Logs the control's name and then throws an archive_exception, so loading stops at the first bad
// value and the caller's next line is never reached.
[[noreturn]] void Damaged(const std::string& name, const char* what)
{
    LogError("Saved control \"%s\" is damaged: %s", name.c_str(), what);
    boost::serialization::throw_exception(
        boost::archive::archive_exception(boost::archive::archive_exception::other_exception, what));
}

// Enumerations travel as 32-bit integers; a loaded one must be a value of its type.
template <class Archive, class Enum>
void SerializeEnum(Archive& ar, const char* name, Enum& value, int32_t count, const std::string& owner)
{
    // Widening to int32_t gives the value one width in every archive; on load, number is
    // overwritten and checked, so with count 3 a stored 3 or -1 is refused.
    int32_t number = static_cast<int32_t>(value);
    ar& make_nvp(name, number);
    if constexpr (Archive::is_loading::value) {
        if (number < 0 || number >= count)
            Damaged(owner, name);
        value = static_cast<Enum>(number);
    }
}

} // namespace

// The order of these calls is the stored order, and changing it makes earlier archives unreadable.
template <class Archive>
void UIObject::serialize(Archive& ar, const unsigned int)
{
    // Stored directly, without the setters: nothing is told, nothing recomputed.
    ar& make_nvp("mX", mX) & make_nvp("mY", mY) & make_nvp("mWidth", mWidth) & make_nvp("mHeight", mHeight);
    ar& make_nvp("mFlags", mFlags);
    ar& make_nvp("mAnchorLeft", mAnchorLeft) & make_nvp("mAnchorTop", mAnchorTop);
    ar& make_nvp("mAnchorRight", mAnchorRight) & make_nvp("mAnchorBottom", mAnchorBottom);
    ar& make_nvp("mAnchors", mAnchors) & make_nvp("mColor", mColor) & make_nvp("mName", mName);
}

template <class Archive>
void UIComposite::serialize(Archive& ar, const unsigned int)
{
    // The UIObject part comes first in every control's form.
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
    ar& make_nvp("mChildrenScale", mChildrenScale);
    // Loading must take ownership of the children and refuse those already placed, so it has its
    // own path.
    if constexpr (Archive::is_saving::value)
        SaveChildren(ar);
    else
        LoadChildren(ar);
}

template <class Archive>
void UIComposite::SaveChildren(Archive& ar) const
{
    // The count is stored as uint32_t, so the width of size_t never enters the archive.
    const uint32_t count = static_cast<uint32_t>(mChildren.size());
    ar << make_nvp("count", count);
    // Children go as pointers, so a control reached more than once is loaded back as the same
    // pointer, and LoadChildren must check where it already sits.
    for (UIObject* child : mChildren)
        ar << make_nvp("item", child);
}

// Searches depth first through all descendants, not only the direct children.
bool UIComposite::IsInside(const UIObject* control) const
{
    for (UIObject* child : mChildren) {
        if (child == control)
            return true;
        const UIComposite* composite = dynamic_cast<const UIComposite*>(child);
        if (composite && composite->IsInside(control))
            return true;
    }
    return false;
}

template <class Archive>
void UIComposite::LoadChildren(Archive& ar)
{
    // The former children are let go properly before the list is refilled.
    ClearChildren();
    // The swap empties mLoadedChildren for the new list while the former owned controls stay alive
    // in former until this function returns.
    std::vector<boost::shared_ptr<UIObject>> former;
    former.swap(mLoadedChildren);
    uint32_t count = 0;
    ar >> make_nvp("count", count);
    for (uint32_t i = 0; i < count; ++i) {
        UIObject* child = nullptr;
        // Only a control the archive made while reading this item is owned here; a pointer to one
        // loaded earlier belongs to where it was first made.
        const size_t mark = ar.CreatedCount();
        ar >> make_nvp("item", child);
        if (!child)
            continue;
        // Ownership is taken before the placement check, so a created child that is refused below
        // is still freed along with this composite.
        if (ar.CreatedSince(mark, dynamic_cast<const void*>(child)))
            mLoadedChildren.push_back(boost::shared_ptr<UIObject>(child));
        // A saved tree has each control in one place: a second place or a
        // loop would have it drawn, and let go, twice.
        const UIComposite* composite = dynamic_cast<const UIComposite*>(child);
        // The cases refused are this composite itself, a control that already has a parent, and a
        // composite that holds this one, which would make a loop.
        if (child == this || child->mParent || (composite && composite->IsInside(this))) {
            LogError("Saved control \"%s\" names \"%s\" as a child, which is already placed; it is left out",
                     mName.c_str(), child->GetName().c_str());
            continue;
        }
        // A child is placed only once all checks have passed.
        AddChild(child);
    }
}

template <class Archive>
void UILabel::serialize(Archive& ar, const unsigned int)
{
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
    ar& make_nvp("mShaderConsts", mShaderConsts) & make_nvp("mFont", mFont) & make_nvp("mCurText", mCurText);
    ar& mRealSize;
    ar& make_nvp("mLx", mLx) & make_nvp("mLy", mLy) & make_nvp("mMaxWidth", mMaxWidth);
    ar& make_nvp("mXScale", mXScale) & make_nvp("mYScale", mYScale);
    // The count of EAM_TOTAL_MODES admits only the values below it.
    SerializeEnum(ar, "mAlign", mAlign, EAM_TOTAL_MODES, mName);
    // The fields were set directly, so Layout recomputes from them once all are in.
    if constexpr (Archive::is_loading::value)
        Layout();
}

template <class Archive>
void UISprite::serialize(Archive& ar, const unsigned int)
{
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
    ar& make_nvp("mShaders", mShaders) & make_nvp("mRoll", mRoll);
    ar& make_nvp("mCurrentShaderIndex", mCurrentShaderIndex) & make_nvp("mShaderConsts", mShaderConsts);
}

template <class Archive>
void UIEdit::serialize(Archive& ar, const unsigned int)
{
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
    ar& make_nvp("mText", mText) & make_nvp("mTextLabel", mTextLabel) & make_nvp("mCaretLabel", mCaretLabel);
    ar& make_nvp("mLocalTime", mLocalTime) & make_nvp("mMaxChars", mMaxChars);
}

template <class Archive>
void UIStandardConsole::serialize(Archive& ar, const unsigned int)
{
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
    ar& make_nvp("mBackgroundSprite", mBackgroundSprite) & make_nvp("mLinesLabel", mLinesLabel);
    ar& make_nvp("mPromptLabel", mPromptLabel);
    ar& make_nvp("mPromptEdit", mPromptEdit) & make_nvp("mMiniConsoleEdit", mMiniConsoleEdit);
    // The handle is not saved; it is rebuilt to point at the member, and NullDeleter keeps it from
    // ever deleting that member.
    if constexpr (Archive::is_loading::value)
        mPromptHandle.reset(&mPromptEdit, NullDeleter());
    // The lines as the array class they have always been saved as.
    boost::array<std::wstring, kMaxMessages> lines;
    // The one call below serves both ways: saving copies the lines in first, and loading copies
    // them out afterwards.
    if constexpr (Archive::is_saving::value)
        std::copy(mMessages, mMessages + kMaxMessages, lines.begin());
    ar& make_nvp("mMessages", lines);
    if constexpr (Archive::is_loading::value)
        std::copy(lines.begin(), lines.end(), mMessages);
    ar& make_nvp("mMessagesCount", mMessagesCount) & make_nvp("mMessagesStartIndex", mMessagesStartIndex);
    ar& make_nvp("mFadeDistance", mFadeDistance) & make_nvp("mFadeTime", mFadeTime);
    // States from zero to ECS_CLOSING are accepted.
    SerializeEnum(ar, "mCurrentState", mCurrentState, ECS_CLOSING + 1, mName);
    ar& make_nvp("mMoveTime", mMoveTime) & make_nvp("mTimeToHideMiniConsole", mTimeToHideMiniConsole);
    ar& make_nvp("mMiniConsoleLinesNumber", mMiniConsoleLinesNumber);
    if constexpr (Archive::is_loading::value) {
        // With N lines kept, the count may reach N, but the start index must stay below N because
        // it indexes mMessages.
        if (mMessagesCount > kMaxMessages || mMessagesStartIndex >= kMaxMessages)
            Damaged(mName, "console lines");
    }
}

template <class Archive>
void UIDummy::serialize(Archive& ar, const unsigned int)
{
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
}

template <class Archive>
void UIProgress::serialize(Archive& ar, const unsigned int)
{
    ar& make_nvp("UIObject", base_object<UIObject>(*this));
    ar& make_nvp("mShader", mShader) & make_nvp("mProgressValue", mProgressValue);
    ar& mVertical;
    ar& make_nvp("mShaderConsts", mShaderConsts);
}

// Explicit instantiations for both archive types, since the templates are defined only here; a
// control without a line here could not be saved or loaded elsewhere.
#define ZOV_CONTROL_FORMS(Class)                                                                                  \
    template void Class::serialize<SaveOArchive>(SaveOArchive&, const unsigned int);                              \
    template void Class::serialize<SaveIArchive>(SaveIArchive&, const unsigned int);
ZOV_CONTROL_FORMS(UIObject)
ZOV_CONTROL_FORMS(UIComposite)
ZOV_CONTROL_FORMS(UILabel)
ZOV_CONTROL_FORMS(UISprite)
ZOV_CONTROL_FORMS(UIEdit)
ZOV_CONTROL_FORMS(UIStandardConsole)
ZOV_CONTROL_FORMS(UIDummy)
ZOV_CONTROL_FORMS(UIProgress)
#undef ZOV_CONTROL_FORMS

} // namespace zov
