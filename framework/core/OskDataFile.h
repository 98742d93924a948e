#pragma once
// One root struct's bytes as a file: a 256-byte header naming the file kind and the root, then the
// images of the root's leaf structs in tree order. Loading reads the whole body before it changes
// anything; saving replaces the file only once the new one is complete.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class COskBufferManager;
class COskRootStruct;

struct COskDataFileHeader {
    std::string magic;
    std::string rootName;
    std::string third;
    bool operator==(const COskDataFileHeader&) const = default;
};

class COskDataFile {
public:
    static constexpr std::size_t kHeaderSize = 256;
    static constexpr std::size_t kMagicSize = 16;
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::size_t kThirdSize = 16;
    // Message numbers of a failed load and a failed save.
    static constexpr std::int32_t kLoadFailed = 4;
    static constexpr std::int32_t kSaveFailed = 5;

    // The registered data file, else the built-in one.
    static COskDataFile& Instance();
    // None by default; the registered object must outlive its use.
    static void Register(COskDataFile* file);

    COskDataFile();
    virtual ~COskDataFile() = default;

    // Each reports message 4 (reading) or 5 (writing) and answers false on failure.
    virtual bool ReadFrom(std::istream& in);
    virtual bool WriteTo(std::ostream& out);
    virtual bool Load(const std::string& path);
    virtual bool Save(const std::string& path);
    // False without a root.
    virtual bool HeaderMatches(const COskDataFileHeader& header) const;
    virtual bool GetHeader(COskDataFileHeader& header) const;

    // The root whose bytes the file holds and the manager that carries its changes.
    void Attach(COskBufferManager& manager, COskRootStruct& root);
    COskRootStruct* Root() const { return m_root; }
    // The attached root's modified flag; false without a root.
    bool IsModified() const;

    // The three texts, each blank-padded or cut to its field, at offsets 0, 16 and 80; zero bytes
    // elsewhere.
    static bool WriteHeader(std::ostream& out, const COskDataFileHeader& header);
    // Each field with blanks, tabs and line feeds trimmed at both ends.
    static bool ReadHeader(std::istream& in, COskDataFileHeader& header);

private:
    // The header and the body, without reporting or touching the modified flag.
    bool WriteFile(std::ostream& out) const;
    bool Read(std::istream& in);

    std::string m_magic = "OskDataFile00001";
    std::string m_third;
    COskBufferManager* m_manager = nullptr;
    COskRootStruct* m_root = nullptr;
};
