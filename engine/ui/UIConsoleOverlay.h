#pragma once

#include "engine/core/Result.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UIRepository.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace zov {

class UIStandardConsole;

// The engine's own console: the control named "console" of an interface
// file, drawn over whatever the application draws and holding the keyboard
// in an interface of its own while it is open. It is the engine's console
// sink from its loading until a screen hands the engine another console;
// meanwhile it is neither updated nor drawn.
class UIConsoleOverlay {
public:
    // The interface file the engine loads at start-up, in the game folder.
    static const char* const kFileName;

    UIConsoleOverlay();
    ~UIConsoleOverlay();

    // A missing file or a file without a console is logged as an error, and
    // the engine goes on without it.
    [[nodiscard]] Result Load(const std::string& fileName);
    // Drops the console (the engine's sink too, when it is this one).
    void Unload();

    // Loaded and still the engine's console.
    bool IsActive() const;
    // Active and not closed: its interface takes what is typed.
    bool HoldsKeyboard() const;
    void Update(int64_t dt);
    void Render();
    // The interface that takes typed characters while the console is open,
    // or null while it is not active.
    UIInterface* GetInterface();
    const boost::shared_ptr<UIStandardConsole>& GetConsole() const { return mConsole; }

private:
    UIRepository mRepository;
    UIInterface mInterface;
    boost::shared_ptr<UIStandardConsole> mConsole;
};

} // namespace zov
