// This install's device identifier: made once from random bytes, kept in a file in the data folder,
// and the same on every later run. Without a data folder (tests, a store that cannot be written) it
// lives for the process only.
#pragma once

#include <string>

namespace hr {

class DeviceId {
public:
    /// Uses `<dataDir>/device-id`, reading it, or making and writing it when it is missing or holds no
    /// usable identifier (logged). An empty folder name forgets the file.
    static void Open(const std::string& dataDir);
    /// The identifier (made now when none was opened): 36 characters, UUID style.
    static std::string Get();
    static std::string filePath();  ///< "" when not kept in a file
    static void ResetForTests();
};

}  // namespace hr
