#pragma once
// The six game builds as the wizard offers them and the launcher starts them. A build is
// named by its processor index CI (0: the 3DNow! form, 1: the generic form) and its renderer
// index VI (0: software, 1: Direct3D, 2: Glide); its index is CI * 3 + VI.

#include <string>

namespace os {

struct BuildEntry {
  int ci, vi;
  const char* name;  // as the wizard's list shows it
  const char* path;  // the program, relative to the game's root folder, as the table keeps it
};

constexpr int kBuildCount = 6;
constexpr BuildEntry kBuilds[kBuildCount] = {
    {0, 0, "AMD----- Software", "exes\\velt6.exe"},
    {0, 1, "AMD----- D3D", "exes\\velt5.exe"},
    {0, 2, "AMD----- Glide", "exes\\velt4.exe"},
    {1, 0, "Intel------ Software", "exes\\velt3.exe"},
    {1, 1, "Intel------ D3D", "exes\\velt2.exe"},
    {1, 2, "Intel------ Glide", "exes\\velt1.exe"},
};

constexpr int BuildIndex(int ci, int vi) { return ci * 3 + vi; }
constexpr bool ValidBuild(int ci, int vi) { return ci >= 0 && ci <= 1 && vi >= 0 && vi <= 2; }

// The wizard's and the launcher's program names, as the programs name each other.
constexpr const char* kWizardProgram = "kelvane.exe";
constexpr const char* kLauncherProgram = "dravok.exe";

// The registry value the wizard sets to the chosen build's program path.
constexpr const char* kBuildRegistryKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Sarnhold";
constexpr const char* kBuildRegistryValue = "File";

// A table path as this system starts it: '\' becomes '/' and a final ".exe" is dropped
// ("exes\velt3.exe" is started as "exes/velt3").
std::string ProgramPathForCall(const std::string& tablePath);

}  // namespace os
