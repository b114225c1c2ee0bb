#pragma once

#include "game/app/PrecacheTask.h"
#include "game/effects/Effect.h"

#include "engine/core/Singleton.h"

#include <boost/shared_ptr.hpp>

#include <string>

// Makes effects by name and runs the ones handed to it until they finish.
// For now no effect is known: Create gives nothing, so there is never one to run.
class EffectsManager : public zov::Singleton<EffectsManager> {
public:
    EffectsManager();
    ~EffectsManager() override;

    static void Preload(PrecacheTaskList& tasks);

    [[nodiscard]] boost::shared_ptr<Effect> Create(const std::string& name);
    void Add(const boost::shared_ptr<Effect>& effect);
    void Update(uint32_t dt);
    void Render(bool postInterface);
    void Clear();
    uint32_t GetCount() const { return mCount; }

private:
    uint32_t mCount;
};
