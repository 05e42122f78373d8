#pragma once
// Picture files: loading any picture into an 8-bit bitmap with the fixed
// palette, and writing bitmaps as GIF (page pictures, icons) or PNG (map
// images).
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CBitmapFile {
public:
    CBitmapFile() = default;
    explicit CBitmapFile(QImage bitmap) : m_bitmap(std::move(bitmap)) {}
    virtual ~CBitmapFile() = default;
    CBitmapFile(const CBitmapFile&) = delete;
    CBitmapFile& operator=(const CBitmapFile&) = delete;

    // Loads any picture Qt's readers know, reduced by a whole factor to fit
    // maxWidth x maxHeight when both are above 0, laid on white and converted
    // to 8 bits with the fixed palette. Failure: CReadError for the path.
    virtual void Load(const std::string& path, int maxWidth = 0, int maxHeight = 0);

    // Writes the bitmap to path through WriteFile. The file is written under
    // a temporary name beside it and replaces an old one only when complete.
    // Failure: CWriteError for the path.
    virtual void Save(const std::string& path);

    // Plain bitmaps have no file format: the internal error.
    virtual void WriteFile(std::FILE* file);

    const QImage& GetBitmap() const { return m_bitmap; }
    void SetBitmap(QImage bitmap) { m_bitmap = std::move(bitmap); }
    // The path of the last load or save.
    const std::string& GetPath() const { return m_path; }

protected:
    // Writes and flushes the bytes; a failure throws CWriteError for the path.
    void WriteBytes(std::FILE* file, const std::vector<uint8_t>& bytes) const;

    QImage m_bitmap;
    std::string m_path;
};

// GIF87a with the fixed palette; the bitmap must be 8 bits a pixel.
class CGIFFile : public CBitmapFile {
public:
    using CBitmapFile::CBitmapFile;
    void WriteFile(std::FILE* file) override;
};

// PNG: 8-bit bitmaps with their colour table, others as RGB.
class CPngFile : public CBitmapFile {
public:
    using CBitmapFile::CBitmapFile;
    void WriteFile(std::FILE* file) override;
};

// A picture file whose bytes were encoded before.
class CEncodedFile : public CBitmapFile {
public:
    explicit CEncodedFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    void WriteFile(std::FILE* file) override { WriteBytes(file, m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};
