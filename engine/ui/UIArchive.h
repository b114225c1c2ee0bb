// The export keys of the controls' saved forms: a pointer to a UIObject is
// saved and loaded as its own class under these. Include before saving or
// loading controls through pointers. Controls an archive makes while
// loading a composite belong to that composite.
#pragma once

#include "engine/ui/UIComposite.h"
#include "engine/ui/UIDummy.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgress.h"
#include "engine/ui/UIScroll.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIStandardConsole.h"

#include <boost/serialization/export.hpp>

// The scroll bars have no saved form: an archive that holds one can't be written.
BOOST_CLASS_EXPORT_KEY2(zov::UIScroll, "zov::UIScroll")
BOOST_CLASS_EXPORT_KEY2(zov::UIProgress, "zov::UIProgress")
BOOST_CLASS_EXPORT_KEY2(zov::UIDummy, "zov::UIDummy")
BOOST_CLASS_EXPORT_KEY2(zov::UIStandardConsole, "zov::UIStandardConsole")
BOOST_CLASS_EXPORT_KEY2(zov::UIEdit, "zov::UIEdit")
BOOST_CLASS_EXPORT_KEY2(zov::UISprite, "zov::UISprite")
BOOST_CLASS_EXPORT_KEY2(zov::UILabel, "zov::UILabel")
BOOST_CLASS_EXPORT_KEY2(zov::UIComposite, "zov::UIComposite")

namespace zov {

// Defined beside the saved forms. A program that only saves pointers to
// UIObject names nothing else of theirs, and the linker would leave the
// forms and their export keys out; this reference keeps them in.
extern const int kControlFormsLinked;
[[gnu::used]] static const int* const kControlFormsLink = &kControlFormsLinked;

} // namespace zov
