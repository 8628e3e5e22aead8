#pragma once

#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kx::test {

// A fresh persistent data folder for one test: saved files and the preferences store go there,
// and it is removed afterwards with everything in it.
class PersistentFolder {
public:
    PersistentFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kx-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
        FileSystem::setPersistentDataPath(path_);
        Preferences::reload();
    }
    ~PersistentFolder() {
        Preferences::reload();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    PersistentFolder(const PersistentFolder&) = delete;
    PersistentFolder& operator=(const PersistentFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace kx::test
