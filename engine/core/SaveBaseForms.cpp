// The saved forms of the engine's base classes, for the save archives.
#include "engine/core/Resource.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"
#include "engine/core/SaveValueForms.h"
#include "engine/core/ScriptResource.h"
#include "engine/core/Transformable3D.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/string.hpp>

namespace zov {

// Only the file name is stored. The type name comes from the constructor when the object is
// rebuilt.
template <class Archive>
void Resource::serialize(Archive& ar, const unsigned int)
{
    ar& boost::serialization::make_nvp("mFilename", mFileName);
}

// The script resource adds nothing of its own: its saved form is the Resource part, wrapped as a
// base object.
template <class Archive>
void ScriptResource::serialize(Archive& ar, const unsigned int)
{
    ar& boost::serialization::make_nvp("Resource", boost::serialization::base_object<Resource>(*this));
}

// Both archives run this one function, so this order is the order in the file. The transformation
// is stored as well, not rebuilt from the other three.
template <class Archive>
void Transformable3D::serialize(Archive& ar, const unsigned int)
{
    ar& boost::serialization::make_nvp("mPosition", mPosition);
    ar& boost::serialization::make_nvp("mRotation", mRotation);
    ar& boost::serialization::make_nvp("mScale", mScale);
    ar& boost::serialization::make_nvp("mTransformation", mTransformation);
}

// The serialize templates are defined only here, so these explicit instantiations are what other
// files link against.
#define ZOV_SAVE_FORMS(Class)                                                                                      \
    template void Class::serialize<SaveOArchive>(SaveOArchive&, const unsigned int);                              \
    template void Class::serialize<SaveIArchive>(SaveIArchive&, const unsigned int);
ZOV_SAVE_FORMS(Resource)
ZOV_SAVE_FORMS(ScriptResource)
ZOV_SAVE_FORMS(Transformable3D)
#undef ZOV_SAVE_FORMS

} // namespace zov
