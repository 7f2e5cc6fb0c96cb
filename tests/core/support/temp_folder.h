#pragma once
// A fresh folder under the system's temporary folder, removed with the object.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace corvane::test {

// A folder name for the running test: the stem, the test's name with the "/"
// of a parameterised test's name made "_" (else the folder would be made one
// level deeper than the one a fixture removes), and a random number, so that
// runs side by side never share it.
inline std::string TestFolderName(const std::string& stem, const std::string& testName)
{
    std::string name = stem + testName + "_" + std::to_string(std::random_device{}());
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name;
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("corvane_test_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The folder as the program holds folders: with a trailing separator.
    std::string folder() const { return (path_ / "").string(); }

    void write(const std::filesystem::path& relative, const std::string& bytes) const
    {
        std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string read(const std::filesystem::path& relative) const
    {
        std::ifstream in(path_ / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

} // namespace corvane::test
