/*
 * Every body is empty: no stream is loaded, and playing and updating do nothing.
 */
#include "game/app/MusicManager.h"

MusicManager::MusicManager()
{
}

MusicManager::~MusicManager()
{
}

void MusicManager::LoadStreams()
{
}

void MusicManager::PlayTrack(int, uint32_t)
{
}

void MusicManager::Update(uint32_t)
{
}
