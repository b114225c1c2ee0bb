#include "game/app/DataFolder.h"

#include "platform/host/Files.h"

bool MakeDataFolder(std::string& path)
{
    std::string folder;
    if (plat::GetUserDataFolder(folder)) {
        folder += "\\Quenmoor";
        if (plat::MakeFolder(folder)) {
            folder += "\\LNF Lanternfall";
            if (plat::MakeFolder(folder)) {
                path = folder;
                return true;
            }
        }
    }
    path = ".";
    return false;
}
