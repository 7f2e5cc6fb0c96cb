#include "core/image/disc_image.h"

#include "core/designer/form_text.h"
#include "core/text/code_page.h"
#include "core/util/case_fold.h"
#include "core/util/file_util.h"
#include "core/util/progress.h"

#include <fcntl.h>
#include <sys/stat.h>
// Without libburn, libisofs declares the burn_source the image is read from.
#define LIBISOFS_WITHOUT_LIBBURN 1
#include <libisofs/libisofs.h>

#include <algorithm>
#include <map>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane {

namespace {

// libisofs keeps process-wide state (its message queue, the character set
// of names): it is set up while at least one image is being written.
class Library {
public:
    Library()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (Users()++ == 0) {
            // Bit 0: leave the process's locale alone.
            Ready() = iso_init_with_flag(1) >= 0;
            if (Ready()) {
                // Names are handed over as UTF-8, whatever the locale says.
                iso_set_local_charset(const_cast<char*>("UTF-8"), 0);
                // Nothing is printed; failures are collected for the message.
                iso_set_msgs_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"),
                                        const_cast<char*>("libisofs : "));
            }
        }
        ok_ = Ready();
    }
    ~Library()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (--Users() == 0 && Ready()) {
            iso_finish();
            Ready() = false;
        }
    }
    bool ok() const { return ok_; }

    // The most recent queued failure's text ("" when there is none); empties
    // the queue.
    static std::string LastFailure()
    {
        std::string last;
        std::vector<char> text(ISO_MSGS_MESSAGE_LEN + 1, '\0');
        char severity[80] = {};
        int code = 0;
        int image = 0;
        while (iso_obtain_msgs(const_cast<char*>("SORRY"), &code, &image, text.data(), severity) > 0)
            last = text.data();
        return last;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static int& Users()
    {
        static int users = 0;
        return users;
    }
    static bool& Ready()
    {
        static bool ready = false;
        return ready;
    }
    bool ok_ = false;
};

// A name on the disk as Unicode: UTF-8 when it is valid UTF-8, otherwise the
// program's own 8-bit text (Windows-1252), as the build writes the names the
// catalogue holds.
std::vector<uint32_t> NameCodes(const std::string& bytes)
{
    std::vector<uint32_t> codes;
    if (DecodeUtf8(bytes, codes))
        return codes;
    codes.clear();
    for (char c : bytes)
        codes.push_back(Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return codes;
}

// Files whose size differs, when read, from the size the image's layout
// gave them. Filled on libisofs' writer thread, read after the image.
class ChangedFiles {
public:
    void Add(const std::string& path, bool grew)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first_.empty())
            first_ = "The file " + path + (grew ? " grew" : " shrank") +
                     " while the disc image was written; make the image again once it has stopped changing.";
    }
    std::string First() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return first_;
    }

private:
    mutable std::mutex mutex_;
    std::string first_;
};

// A file's content for libisofs, read through a 1 MiB buffer. libisofs asks
// for 2 KiB at a time; its own file reader makes a system call for each,
// which made the image of many large files take twice as long as copying
// them.
class FileStream {
public:
    // libisofs' struct iso_stream, which C++ cannot name (a member is called
    // "class"): the same layout under other names. libisofs frees it with
    // free(), so it comes from malloc().
    struct Layout {
        IsoStreamIface* iface;
        int refcount;
        void* data;
    };

    static IsoStream* Create(const std::string& path, const struct stat& info, ChangedFiles& changed)
    {
        auto* layout = static_cast<Layout*>(std::malloc(sizeof(Layout)));
        if (!layout)
            return nullptr;
        layout->iface = &Iface();
        layout->refcount = 1;
        layout->data = new FileStream(path, info, changed);
        return reinterpret_cast<IsoStream*>(layout);
    }

private:
    FileStream(std::string path, const struct stat& info, ChangedFiles& changed)
        : path_(std::move(path)), size_(info.st_size), dev_(info.st_dev), ino_(info.st_ino), changed_(changed)
    {
    }
    ~FileStream()
    {
        if (file_)
            std::fclose(file_);
    }

    static FileStream& Of(IsoStream* stream) { return *static_cast<FileStream*>(reinterpret_cast<Layout*>(stream)->data); }

    static int Open(IsoStream* stream)
    {
        FileStream& self = Of(stream);
        if (self.file_)
            return static_cast<int>(ISO_FILE_ALREADY_OPENED);
        self.file_ = std::fopen(self.path_.c_str(), "rb");
        if (!self.file_)
            return static_cast<int>(ISO_FILE_ERROR);
        // The C library takes the size only with a buffer of our own; a
        // small file gets a small one (and none is cleared first).
        const size_t bufferSize = static_cast<size_t>(std::clamp<off_t>(self.size_ + 1, 4096, 1 << 20));
        self.buffer_.reset(new char[bufferSize]);
        std::setvbuf(self.file_, self.buffer_.get(), _IOFBF, bufferSize);
        self.left_ = self.size_;
        return ISO_SUCCESS;
    }
    static int Close(IsoStream* stream)
    {
        FileStream& self = Of(stream);
        if (!self.file_)
            return static_cast<int>(ISO_FILE_NOT_OPENED);
        std::fclose(self.file_);
        self.file_ = nullptr;
        self.buffer_.reset();
        return ISO_SUCCESS;
    }
    static off_t GetSize(IsoStream* stream) { return Of(stream).size_; }
    // Exactly the size taken when the tree was made. A file that has since
    // shrunk or grown is a read error (libisofs fills the rest with zeros)
    // and is noted, so the image fails instead of holding a file cut short
    // or padded.
    static int Read(IsoStream* stream, void* buffer, size_t count)
    {
        FileStream& self = Of(stream);
        if (!self.file_)
            return static_cast<int>(ISO_FILE_NOT_OPENED);
        const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(count), self.left_));
        if (want == 0)
            return 0;
        if (std::fread(buffer, 1, want, self.file_) != want) {
            if (std::feof(self.file_))
                self.changed_.Add(self.path_, false);
            return static_cast<int>(ISO_FILE_READ_ERROR);
        }
        self.left_ -= static_cast<off_t>(want);
        if (self.left_ == 0 && std::fgetc(self.file_) != EOF) {
            self.changed_.Add(self.path_, true);
            return static_cast<int>(ISO_FILE_READ_ERROR);
        }
        return static_cast<int>(want);
    }
    static int IsRepeatable(IsoStream*) { return 1; }
    static void GetId(IsoStream* stream, unsigned int* fsId, dev_t* devId, ino_t* inoId)
    {
        const FileStream& self = Of(stream);
        // libisofs' own number for files of the local file system: the same
        // file reached twice (a hard link) is stored once.
        *fsId = 1;
        *devId = self.dev_;
        *inoId = self.ino_;
    }
    static void Free(IsoStream* stream) { delete &Of(stream); }
    static int UpdateSize(IsoStream*) { return ISO_SUCCESS; }

    static IsoStreamIface& Iface()
    {
        static IsoStreamIface iface = [] {
            IsoStreamIface i{};
            i.version = 1;
            std::memcpy(i.type, "user", 4);
            i.open = &Open;
            i.close = &Close;
            i.get_size = &GetSize;
            i.read = &Read;
            i.is_repeatable = &IsRepeatable;
            i.get_id = &GetId;
            i.free = &Free;
            i.update_size = &UpdateSize;
            return i;
        }();
        return iface;
    }

    std::string path_;
    off_t size_;
    dev_t dev_;
    ino_t ino_;
    ChangedFiles& changed_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    off_t left_ = 0;
};

// Adds a folder's entries below an image folder.
class TreeWalk {
public:
    TreeWalk(IsoImage* image, fs::path root, ChangedFiles& changed, CustomError& error)
        : image_(image), root_(std::move(root)), rootText_(FromPath(root_)), changed_(changed), error_(error)
    {
    }

    bool Add(const fs::path& folder, IsoDir* target)
    {
        std::error_code ec;
        std::vector<fs::directory_entry> entries;
        fs::directory_iterator it(folder, ec);
        if (ec)
            return Fail("Unable to read the folder " + FromPath(folder) + ": " + ec.message());
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            entries.push_back(*it);
        }
        if (ec)
            return Fail("Unable to read the folder " + FromPath(folder) + ": " + ec.message());
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });

        // Windows opens one of two names that differ only in case: the
        // disc is refused with every such name listed.
        std::vector<std::pair<std::string, std::string>> names;
        for (const auto& entry : entries)
            names.emplace_back(FromPath(entry.path().filename()), FromPath(entry.path()));
        const std::string colliding = CaseCollisions(names);
        if (!colliding.empty())
            return Fail("These names differ only in case, which Windows does not tell apart: " + colliding);

        for (const auto& entry : entries) {
            const fs::path& path = entry.path();
            std::string name;
            if (!ImageName(path, name))
                return false;
            const fs::file_status status = fs::symlink_status(path, ec);
            if (ec)
                return Fail("Unable to read " + FromPath(path) + ": " + ec.message());
            fs::path source = path;
            if (fs::is_symlink(status)) {
                // A link is taken as the file it leads to, and only when that
                // file is in the folder too: nothing else goes on the disc.
                const fs::path target = fs::canonical(path, ec);
                if (ec)
                    return Fail("The link " + FromPath(path) + " leads to nothing.");
                if (!Inside(target))
                    return Fail("The link " + FromPath(path) + " leads outside the folder " + rootText_ + ".");
                if (fs::is_directory(target, ec))
                    return Fail("The link " + FromPath(path) + " leads to a folder; only files are taken.");
                source = target;
            } else if (fs::is_directory(status)) {
                IsoDir* dir = nullptr;
                const int added = iso_image_add_new_dir(image_, target, name.c_str(), &dir);
                if (added < 0)
                    return Fail(LibraryText("Unable to add the folder " + FromPath(path), added));
                struct stat info {};
                if (::stat(FromPath(path).c_str(), &info) == 0)
                    SetTimes(reinterpret_cast<IsoNode*>(dir), info);
                if (!Add(path, dir))
                    return false;
                continue;
            } else if (!fs::is_regular_file(status)) {
                return Fail(FromPath(path) + " is not a file or a folder and cannot go into a disc image.");
            }
            struct stat info {};
            if (::stat(FromPath(source).c_str(), &info) != 0)
                return Fail("Unable to read " + FromPath(path) + ": " + std::strerror(errno));
            const auto size = static_cast<std::uint64_t>(info.st_size);
            if (size > DiscImage::LargestFile)
                return Fail("The file " + FromPath(path) + " is 4 GiB or larger (" + std::to_string(size) +
                            " bytes); a disc image holds files of up to 4 GiB less one byte.");
            IsoStream* stream = FileStream::Create(FromPath(source), info, changed_);
            if (!stream)
                return Fail("Unable to add the file " + FromPath(path) + ": out of memory");
            IsoFile* file = nullptr;
            // The new file takes over the stream's reference.
            const int added = iso_image_add_new_file(image_, target, name.c_str(), stream, &file);
            if (added < 0) {
                iso_stream_unref(stream);
                return Fail(LibraryText("Unable to add the file " + FromPath(path), added));
            }
            SetTimes(reinterpret_cast<IsoNode*>(file), info);
        }
        return true;
    }

    bool Inside(const fs::path& canonical) const
    {
        const std::string text = FromPath(canonical);
        return text.size() > rootText_.size() && text.compare(0, rootText_.size(), rootText_) == 0 &&
               text[rootText_.size()] == PathSeparator();
    }

private:
    // The entry's name for the image, in UTF-8; refuses names Joliet cannot
    // carry unchanged.
    bool ImageName(const fs::path& path, std::string& name)
    {
        const std::vector<uint32_t> codes = NameCodes(FromPath(path.filename()));
        size_t units = 0;
        name.clear();
        for (uint32_t code : codes) {
            if (code < 0x20 || code == 0x7F || (code < 0x80 && std::strchr("*/:;?\\", static_cast<int>(code))))
                return Fail("The name of " + FromPath(path) +
                            " holds a character a disc cannot carry (control characters or * / : ; ? \\).");
            units += code >= 0x10000 ? 2 : 1;
            AppendUtf8(name, code);
        }
        if (units > DiscImage::LongestName)
            return Fail("The name of " + FromPath(path) + " is longer than " +
                        std::to_string(DiscImage::LongestName) + " characters, the most a disc image holds.");
        return true;
    }

    // The dates the disc shows are the entry's own, not the image's.
    static void SetTimes(IsoNode* node, const struct stat& info)
    {
        iso_node_set_mtime(node, info.st_mtime);
        iso_node_set_atime(node, info.st_atime);
        iso_node_set_ctime(node, info.st_ctime);
    }

    bool Fail(const std::string& text)
    {
        error_.SetError(text);
        return false;
    }

    static std::string LibraryText(const std::string& what, int code)
    {
        const char* text = iso_error_to_msg(code);
        return what + ": " + (text ? text : "error " + std::to_string(code));
    }

    IsoImage* image_;
    fs::path root_;
    std::string rootText_;
    ChangedFiles& changed_;
    CustomError& error_;
};

struct ImageDeleter {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
struct OptionsDeleter {
    void operator()(IsoWriteOpts* opts) const { iso_write_opts_free(opts); }
};
struct SourceDeleter {
    void operator()(burn_source* source) const
    {
        // Stops libisofs' writer thread and waits for it.
        source->free_data(source);
        std::free(source);
    }
};

// libisofs' writer thread hands the image over 2 KiB at a time and wakes a
// waiting reader each time; on a busy machine every such hand-over waits for
// its turn on a processor. So the reader leaves the writer alone until a
// whole batch is ready and then takes it without waiting. The state says
// whether the writer is still at work: once it is not, the rest is there
// (or the read reports the failure).
constexpr size_t FifoBlocks = 16384;          // 32 MiB of 2 KiB blocks
constexpr size_t Batch = FifoBlocks * 2048 / 2; // half of it

void WaitForBatch(burn_source* source, size_t want)
{
    for (;;) {
        size_t capacity = 0;
        size_t freeBytes = 0;
        const int state = iso_ring_buffer_get_status(source, &capacity, &freeBytes);
        if (state != 1 || capacity - freeBytes >= std::min(want, capacity / 2))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

std::string DiscImage::VolumeIdFor(const std::string& text)
{
    std::string id;
    std::vector<uint32_t> codes = NameCodes(text);
    for (uint32_t code : codes) {
        if (id.size() == VolumeIdLength)
            break;
        if (code >= 'a' && code <= 'z')
            id += static_cast<char>(code - 'a' + 'A');
        else if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == '_')
            id += static_cast<char>(code);
        else
            id += '_';
    }
    return id.empty() ? std::string("CDROM") : id;
}

bool DiscImage::Write(const std::string& folder, const std::string& imagePath, const std::string& volumeId,
                      ProgressSink* progress)
{
    Error_ = CustomError();
    Cancelled_ = false;
    auto fail = [this](const std::string& text) {
        Error_.SetError(text);
        return false;
    };

    std::error_code ec;
    const fs::path root = fs::canonical(ToPath(folder), ec);
    if (ec || !fs::is_directory(root, ec))
        return fail("The folder " + folder + " does not exist.");
    const fs::path image = ToPath(imagePath);
    if (image.empty() || image.filename().empty())
        return fail("No file name was given for the disc image.");
    {
        // The image must not be among the files it holds.
        const std::string where = FromPath(fs::weakly_canonical(fs::absolute(image, ec), ec));
        const std::string rootText = FromPath(root);
        if (where == rootText ||
            (where.size() > rootText.size() && where.compare(0, rootText.size(), rootText) == 0 &&
             where[rootText.size()] == PathSeparator()))
            return fail("The disc image " + imagePath + " cannot be written inside the folder it holds.");
    }

    // A folder in the image's place could not be replaced at the end: say
    // so before the work rather than after it.
    if (fs::is_directory(image, ec))
        return fail("Unable to create the disc image " + imagePath + ": " + std::strerror(EISDIR));
    // The old image goes first: after a failure no image at all is left, so
    // none from an earlier build can pass for this one.
    fs::remove(image, ec);

    Library library;
    if (!library.ok())
        return fail("The disc image library could not be started.");
    Library::LastFailure();

    // Outlives the image, whose file streams note into it.
    ChangedFiles changed;
    IsoImage* rawImage = nullptr;
    const std::string id = VolumeIdFor(volumeId);
    if (iso_image_new(id.c_str(), &rawImage) < 0)
        return fail("The disc image could not be set up.");
    std::unique_ptr<IsoImage, ImageDeleter> iso(rawImage);
    iso_tree_set_follow_symlinks(iso.get(), 0);
    // A name too long for libisofs fails instead of being cut.
    iso_image_set_truncate_mode(iso.get(), 0, 255);
    iso_image_set_application_id(iso.get(), const_cast<char*>("CORVANE"));

    TreeWalk walk(iso.get(), root, changed, Error_);
    if (!walk.Add(root, iso_image_get_root(iso.get())))
        return false;

    IsoWriteOpts* rawOpts = nullptr;
    if (iso_write_opts_new(&rawOpts, 0) < 0)
        return fail("The disc image could not be set up.");
    std::unique_ptr<IsoWriteOpts, OptionsDeleter> opts(rawOpts);
    iso_write_opts_set_iso_level(opts.get(), 2);
    iso_write_opts_set_rockridge(opts.get(), 0);
    iso_write_opts_set_joliet(opts.get(), 1);
    iso_write_opts_set_joliet_long_names(opts.get(), 1);
    iso_write_opts_set_joliet_longer_paths(opts.get(), 1);
    iso_write_opts_set_joliet_utf16(opts.get(), 1);
    // Deep and long paths stay where they are rather than being moved or
    // dropped; every reader of interest takes them.
    iso_write_opts_set_allow_deep_paths(opts.get(), 1);
    iso_write_opts_set_allow_longer_paths(opts.get(), 1);
    iso_write_opts_set_fifo_size(opts.get(), FifoBlocks);
    // Directory records carry each file's own date (both trees), as a
    // copied folder would, rather than the day the image was made.
    iso_write_opts_set_dir_rec_mtime(opts.get(), 3);

    burn_source* rawSource = nullptr;
    const int created = iso_image_create_burn_source(iso.get(), opts.get(), &rawSource);
    if (created < 0) {
        std::string reason = Library::LastFailure();
        if (reason.empty() && iso_error_to_msg(created))
            reason = iso_error_to_msg(created);
        return fail("The disc image could not be laid out: " + reason);
    }
    std::unique_ptr<burn_source, SourceDeleter> source(rawSource);

    const off_t total = source->get_size(source.get());
    constexpr off_t Sector = 2048;
    if (progress) {
        progress->SetCaption("Writing Disc Image");
        progress->SetRange(0, static_cast<int>(total / Sector));
        progress->SetPosition(0);
    }

    // The image is made under a temporary name beside its place and takes
    // its name only when whole: a killed or failed run leaves no image that
    // could pass for a good one.
    auto readPiece = source->read_xt ? source->read_xt : source->read;
    bool produced = false;
    std::string failure; // set when the image itself failed, not the file
    auto produce = [&](const std::function<bool(std::string_view)>& write) {
        produced = true;
        constexpr int Piece = 128 * static_cast<int>(Sector); // 256 KiB
        std::vector<unsigned char> buffer(Piece);
        off_t written = 0;
        off_t ready = 0; // known to be waiting in libisofs' buffer
        while (written < total) {
            if (progress && progress->Cancelled()) {
                source->cancel(source.get());
                Cancelled_ = true;
                failure = "Writing the disc image was cancelled.";
                return false;
            }
            if (ready <= 0) {
                ready = std::min<off_t>(static_cast<off_t>(Batch), total - written);
                WaitForBatch(source.get(), static_cast<size_t>(ready));
            }
            // Never past the end: the last read must not ask for more than is left.
            const int want = static_cast<int>(std::min<off_t>(Piece, total - written));
            const int got = readPiece(source.get(), buffer.data(), want);
            ready -= got;
            if (got <= 0) {
                std::string reason = changed.First();
                if (reason.empty())
                    reason = Library::LastFailure();
                failure = "The disc image could not be made" + (reason.empty() ? "." : ": " + reason);
                return false;
            }
            if (!write(std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(got)))) {
                source->cancel(source.get());
                return false;
            }
            written += got;
            if (progress) {
                progress->SetPosition(static_cast<int>(written / Sector));
                progress->ProcessMessages();
            }
        }
        // A file that changed or could not be read while the image was made
        // was padded with zeros by libisofs; such an image is not the folder.
        std::string trouble = changed.First();
        if (trouble.empty())
            trouble = Library::LastFailure();
        if (!trouble.empty()) {
            failure = "The disc image could not be made: " + trouble;
            return false;
        }
        return true;
    };
    std::string reason;
    if (!WriteFileReplacing(image, produce, &reason)) {
        if (!failure.empty())
            return fail(failure);
        return fail((produced ? "Unable to write the disc image " : "Unable to create the disc image ") + imagePath +
                    ": " + (reason.empty() ? std::string("unknown failure") : reason));
    }
    if (progress)
        progress->Close();
    return true;
}

} // namespace corvane
