# The game's files compile in batches (zov_unity_build); those whose
# file-local names clash with a batch neighbour's compile alone. Read by the
# game's build and by the fuzz build, which compiles some of the same files.
set(GAME_UNITY_APART
  effects/FX_Bolt.cpp effects/FX_Link.cpp effects/FX_LinkDestroyTrail.cpp field/GameFieldDrag.cpp
  field/GameFieldDraw.cpp field/GameFieldResolve.cpp field/HelpImageRender.cpp field/LocationStageConfig.cpp
  process/AssembleImageGameReveal.cpp process/BonusLevelDraw.cpp process/BonusLevelResolve.cpp
  process/BonusLevelStrikes.cpp process/GameProcessFinaleBurn.cpp process/GameProcessFinaleRender.cpp
  process/GameProcessLevel.cpp process/GameProcessPlayerActions.cpp process/GameProcessRenderHud.cpp
  process/GameProcessStageEnd.cpp process/GameProcessUpdate.cpp screens/GameMapRender.cpp
  screens/MainMenu.cpp screens/MainMenuRender.cpp screens/MainMenuScene.cpp screens/MainMenuStates.cpp)
list(TRANSFORM GAME_UNITY_APART PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set_source_files_properties(${GAME_UNITY_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
