// The help picture's saved form: its control part, the message, its clock,
// the demonstration egg, the picture shown and the rune's particles.
#include "game/field/HelpImageRender.h"

#include "game/effects/EffectSaveForm.h"
#include "game/effects/FX_ParticleSystem.h"
#include "game/field/GameFieldCell.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/media/SaveResourceForms.h"
#include "engine/ui/UIArchive.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/shared_ptr.hpp>

BOOST_CLASS_EXPORT_IMPLEMENT(HelpImageRender)

template <class Archive>
void HelpImageRender::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("UIObject", boost::serialization::base_object<zov::UIObject>(*this));
    int32_t message = mMessage;
    ar& message;
    // A damaged message shows nothing rather than reading past the pictures.
    mMessage = message >= 0 && message <= EHMT_MAX_HELP_MESSAGES ? static_cast<EHelpMessageType>(message)
                                                                  : EHMT_MAX_HELP_MESSAGES;
    ar& make_nvp("mLocalTime", mLocalTime);
    ar& make_nvp("mHelpEgg", mHelpEgg);
    ar& mPicture;
    ar& make_nvp("mRuneEffect", mRuneEffect);
}

template void HelpImageRender::serialize<zov::SaveOArchive>(zov::SaveOArchive&, const unsigned int);
template void HelpImageRender::serialize<zov::SaveIArchive>(zov::SaveIArchive&, const unsigned int);
