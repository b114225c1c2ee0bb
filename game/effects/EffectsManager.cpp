#include "game/effects/EffectsManager.h"

EffectsManager::EffectsManager() : mCount(0)
{
}

EffectsManager::~EffectsManager()
{
}

void EffectsManager::Preload(PrecacheTaskList&)
{
}

boost::shared_ptr<Effect> EffectsManager::Create(const std::string&)
{
    return boost::shared_ptr<Effect>();
}

void EffectsManager::Add(const boost::shared_ptr<Effect>&)
{
}

void EffectsManager::Update(uint32_t)
{
}

void EffectsManager::Render(bool)
{
}

void EffectsManager::Clear()
{
    mCount = 0;
}
