// The scenes other stage kinds draw for the play screen: the bonus board
// and the finale draw nothing until their parts join.
#include "game/process/GameProcess.h"

void GameProcess::RenderBonusBoard() {}

void GameProcess::RenderFinale() {}
