/*
 * Gives a test its own directory under the system's temporary folder, makes its content subfolder
 * the resource root, and on destruction empties the resource cache and deletes the directory.
 */
#pragma once
// A throwaway content folder for one test, set as the resource root.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/content/Resource.h"

namespace testcontent {

class ContentFolder {
public:
    ContentFolder() {
        // Null outside a running test, so create the folder in a test body or as a fixture member,
        // not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Base = std::filesystem::temp_directory_path() /
               ("schoolrun-content-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(Base);
        Root = Base / "content";
        std::filesystem::create_directories(Root);
        engine::Resources::SetRoot(Root);
    }
    ~ContentFolder() {
        engine::Resources::ClearCache();
        // The error_code form reports a failed removal without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(Base, ec);
    }

    void Write(const std::string& relative, const std::string& text) const {
        auto file = Root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path Base; // holds Root and files beside it ("outside")
    std::filesystem::path Root;
};

} // namespace testcontent
