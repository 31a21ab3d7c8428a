#include "epub/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kCompressionLevel = Z_BEST_SPEED;
// A smaller match index than zlib's default: cheaper to set up for each entry, and a chapter of
// some kilobytes finds nearly the same matches with it.
constexpr int kMemoryLevel = 6;

ReplacementFile& FileOf(voidpf stream) {
    return *static_cast<ReplacementFile*>(stream);
}

// The calls minizip makes on its output, all on the ReplacementFile given as the opaque value.
// They are called from C and must not throw; nothing in them does.
voidpf ZCALLBACK OpenOutput(voidpf opaque, const void*, int) noexcept {
    return opaque;
}

uLong ZCALLBACK ReadOutput(voidpf, voidpf, void*, uLong) noexcept {
    return 0;  // the archive is only written
}

uLong ZCALLBACK WriteOutput(voidpf, voidpf stream, const void* bytes, uLong size) noexcept {
    const std::string_view part(static_cast<const char*>(bytes), size);
    return FileOf(stream).Write(part) ? size : 0;
}

ZPOS64_T ZCALLBACK TellOutput(voidpf, voidpf stream) noexcept {
    return FileOf(stream).Position();
}

long ZCALLBACK SeekOutput(voidpf, voidpf stream, ZPOS64_T offset, int origin) noexcept {
    ReplacementFile& file = FileOf(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = file.Position();
    if (origin == ZLIB_FILEFUNC_SEEK_END) base = file.Size();
    return file.Seek(base + offset) ? 0 : -1;
}

int ZCALLBACK CloseOutput(voidpf, voidpf) noexcept {
    return 0;  // the ReplacementFile commits or removes itself
}

int ZCALLBACK OutputError(voidpf, voidpf) noexcept {
    return 0;
}

zip_fileinfo EntryInfo(const ZipArchive::EntryTime& time) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = static_cast<uInt>(time.year);
    info.tmz_date.tm_mon = static_cast<uInt>(time.month - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(time.day);
    info.tmz_date.tm_hour = static_cast<uInt>(time.hour);
    info.tmz_date.tm_min = static_cast<uInt>(time.minute);
    info.tmz_date.tm_sec = static_cast<uInt>(time.second);
    return info;
}

}  // namespace

void ZipArchive::ZipCloser::operator()(void* zip) const {
    zipClose(static_cast<zipFile>(zip), nullptr);
}

ZipArchive::ZipArchive(const Text& path, EntryTime time)
    : file_(path), time_(time), deflater_(kCompressionLevel, kMemoryLevel) {
    if (!file_.IsOpen()) return;
    zlib_filefunc64_def calls{OpenOutput, ReadOutput,  WriteOutput, TellOutput,
                              SeekOutput, CloseOutput, OutputError, &file_};
    zip_.reset(zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &calls));
}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::IsOpen() const {
    return zip_ != nullptr;
}

bool ZipArchive::Add(std::string_view name, std::string_view content, Method method) {
    if (!zip_ || failed_) return false;
    const bool stored = method == Method::kStored;
    if (!stored && !deflater_.Deflate(content)) {
        failed_ = true;
        return false;
    }
    // Deflated entries go in as raw data compressed here: the same bytes minizip would make.
    const std::string_view data = stored ? content : deflater_.Bytes();
    zip_fileinfo info = EntryInfo(time_);
    if (!stored && deflater_.LooksLikeText()) info.internal_fa = Z_TEXT;
    const std::string entryName(name);
    zipFile zip = static_cast<zipFile>(zip_.get());
    // No zip64 extra field: every entry of a book is far below 4 GB.
    const bool opened =
        zipOpenNewFileInZip4_64(zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                stored ? 0 : Z_DEFLATED, stored ? 0 : kCompressionLevel,
                                stored ? 0 : 1, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, 0, 0) == ZIP_OK;
    bool written = opened;
    for (std::string_view rest = data; written && !rest.empty();) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(rest.size(), 1u << 30));
        written = zipWriteInFileInZip(zip, rest.data(), chunk) == ZIP_OK;
        rest.remove_prefix(chunk);
    }
    const bool closed =
        opened && (stored ? zipCloseFileInZip(zip)
                          : zipCloseFileInZipRaw64(zip, content.size(), deflater_.Crc())) == ZIP_OK;
    failed_ = !(written && closed);
    return !failed_;
}

bool ZipArchive::Commit() {
    if (!zip_ || failed_) return false;
    const bool closed = zipClose(static_cast<zipFile>(zip_.release()), nullptr) == ZIP_OK;
    return closed && file_.Commit();
}
