// The maker of fieldline's Kiwix archive: every single file of the browser
// build (build/web/offline/) as one entry of a ZIM, the file of every
// language as its main page, with the metadata Kiwix's library shows.
// kiwix.mk builds and runs it; the same files and SOURCE_DATE_EPOCH make the
// same bytes. Usage: make_zim OFFLINE_DIR ICON_48_PNG OUT_DIR
#include <nettle/md5.h>
#include <nettle/sha2.h>
#include <zim/writer/creator.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// Kiwix's library names an archive PROJECT_LANGUAGE_SELECTION, "mul" for
// many languages, and its file NAME_YYYY-MM.zim.
constexpr std::string_view NAME = "fieldline_mul_all";
constexpr std::string_view MAIN_PAGE = "fieldline_all.html";
// The single files are fieldline_TAG.html, TAG a language's or "all".
constexpr std::string_view PREFIX = "fieldline_";
constexpr std::string_view SUFFIX = ".html";
// Every file's text is the same program, script and style around a page of
// texts: in one cluster, zstd finds each file in the one before it, and the
// 6 MB of files come to a few hundred kB. A reader decompresses the whole
// cluster once and keeps it.
constexpr zim::size_type CLUSTER_SIZE = 32u << 20;
// One worker: clusters are then written in the order they are filled.
constexpr unsigned WORKERS = 1;

// A page's language tag's first subtag -> its ISO 639-3 code, as Kiwix
// names languages: the macrolanguage where ISO 639-1 names one (ara, fas,
// msa, zho), Bokmål as nob. A language missing here stops the maker.
constexpr std::pair<const char *, const char *> LANGUAGE_CODES[] = {
    {"am", "amh"}, {"ar", "ara"},  {"bg", "bul"}, {"bn", "ben"}, {"ca", "cat"}, {"cs", "ces"},
    {"da", "dan"}, {"de", "deu"},  {"el", "ell"}, {"en", "eng"}, {"es", "spa"}, {"fa", "fas"},
    {"fi", "fin"}, {"fil", "fil"}, {"fr", "fra"}, {"gu", "guj"}, {"he", "heb"}, {"hi", "hin"},
    {"hr", "hrv"}, {"hu", "hun"},  {"id", "ind"}, {"it", "ita"}, {"ja", "jpn"}, {"kk", "kaz"},
    {"kn", "kan"}, {"ko", "kor"},  {"lt", "lit"}, {"ml", "mal"}, {"mr", "mar"}, {"ms", "msa"},
    {"nb", "nob"}, {"nl", "nld"},  {"pa", "pan"}, {"pl", "pol"}, {"pt", "por"}, {"ro", "ron"},
    {"ru", "rus"}, {"sk", "slk"},  {"sr", "srp"}, {"sv", "swe"}, {"sw", "swa"}, {"ta", "tam"},
    {"te", "tel"}, {"th", "tha"},  {"tr", "tur"}, {"uk", "ukr"}, {"ur", "urd"}, {"vi", "vie"},
    {"zh", "zho"},
};

struct Page {
    std::string path;
    std::string title;
    std::string content;
};

static bool read_file(const fs::path &path, std::string &content)
{
    std::ifstream in(path, std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && in.is_open();
}

static std::string title_of(const std::string &html)
{
    const std::size_t start = html.find("<title>");
    const std::size_t end = html.find("</title>", start);
    if (start == std::string::npos || end == std::string::npos)
        return "";
    return html.substr(start + 7, end - start - 7);
}

static const char *iso_639_3(const std::string &tag)
{
    const std::string base = tag.substr(0, tag.find('-'));
    for (const auto &[own, code] : LANGUAGE_CODES)
        if (base == own)
            return code;
    return nullptr;
}

// The UUID names the content: a SHA-256 of every entry and metadata, each
// field length-prefixed so that no two archives' fields run together alike;
// its first 16 bytes, marked as a UUID of version 8 (RFC 9562: made by its
// own rule).
static void hash_field(sha256_ctx &hash, const std::string &field)
{
    const std::string length = std::to_string(field.size()) + ":";
    sha256_update(&hash, length.size(), reinterpret_cast<const uint8_t *>(length.data()));
    sha256_update(&hash, field.size(), reinterpret_cast<const uint8_t *>(field.data()));
}

// libzim 8 always builds a Xapian index of the titles, and Xapian gives
// each database a random UUID, the one byte range that differs from one
// making to the next: it becomes the archive's, and the archive's MD5
// checksum (its last 16 bytes, over all before) is written again. The
// database begins with Xapian's glass magic and a two-byte format version.
static bool set_index_uuid(const fs::path &path, const char (&uuid)[16])
{
    const std::string GLASS_MAGIC = "\x0f\x0dXapian Glass";
    constexpr std::size_t VERSION_SIZE = 2;
    constexpr std::size_t CHECKSUM_POS_OFFSET = 72;
    std::string zim;
    if (!read_file(path, zim) || zim.size() < CHECKSUM_POS_OFFSET + 8 + MD5_DIGEST_SIZE)
        return false;
    uint64_t checksum_pos = 0;
    for (std::size_t i = 8; i-- > 0;)
        checksum_pos = checksum_pos << 8 | static_cast<uint8_t>(zim[CHECKSUM_POS_OFFSET + i]);
    const std::size_t at = zim.find(GLASS_MAGIC);
    if (checksum_pos != zim.size() - MD5_DIGEST_SIZE || at == std::string::npos ||
        zim.find(GLASS_MAGIC, at + 1) != std::string::npos)
        return false;
    std::copy(uuid, uuid + 16,
              zim.begin() + static_cast<std::ptrdiff_t>(at + GLASS_MAGIC.size() + VERSION_SIZE));
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, checksum_pos, reinterpret_cast<const uint8_t *>(zim.data()));
    md5_digest(&md5, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t *>(&zim[checksum_pos]));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(zim.data(), static_cast<std::streamsize>(zim.size()));
    return static_cast<bool>(out.flush());
}

int main(int argc, char **argv)
{
    // ---- Initialization: the files, the date, the metadata ----
    if (argc != 4) {
        std::fprintf(stderr, "Usage: make_zim OFFLINE_DIR ICON_48_PNG OUT_DIR\n");
        return 2;
    }
    const char *epoch_text = std::getenv("SOURCE_DATE_EPOCH");
    char *epoch_end = nullptr;
    const long long epoch = epoch_text ? std::strtoll(epoch_text, &epoch_end, 10) : -1;
    if (!epoch_text || *epoch_end != '\0' || epoch < 0) {
        std::fprintf(stderr, "make_zim: SOURCE_DATE_EPOCH must be set to the last commit's time\n");
        return 1;
    }
    const std::time_t when = static_cast<std::time_t>(epoch);
    std::tm day{};
    gmtime_r(&when, &day);
    char date[16];
    char month[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    std::strftime(month, sizeof month, "%Y-%m", &day);

    // Sorted, so that entries go in in the same order wherever the folder
    // lists them otherwise.
    std::vector<Page> pages;
    std::error_code listing;
    for (const auto &file : fs::directory_iterator(argv[1], listing)) {
        const std::string name = file.path().filename().string();
        if (name.size() <= PREFIX.size() + SUFFIX.size() || name.rfind(PREFIX, 0) != 0 ||
            name.compare(name.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) != 0)
            continue;
        Page page{name, "", ""};
        if (!read_file(file.path(), page.content)) {
            std::fprintf(stderr, "make_zim: cannot read %s\n", file.path().c_str());
            return 1;
        }
        page.title = title_of(page.content);
        pages.push_back(std::move(page));
    }
    std::sort(pages.begin(), pages.end(),
              [](const Page &a, const Page &b) { return a.path < b.path; });
    if (listing || std::none_of(pages.begin(), pages.end(),
                                [](const Page &p) { return p.path == MAIN_PAGE; })) {
        std::fprintf(stderr, "make_zim: no %s in %s (run make build-web)\n", MAIN_PAGE.data(),
                     argv[1]);
        return 1;
    }

    // English first: the file of every language falls back to it.
    std::vector<std::string> languages{"eng"};
    for (const Page &page : pages) {
        if (page.path == MAIN_PAGE)
            continue;
        const std::string tag =
            page.path.substr(PREFIX.size(), page.path.size() - PREFIX.size() - SUFFIX.size());
        const char *code = iso_639_3(tag);
        if (!code) {
            std::fprintf(stderr, "make_zim: no ISO 639-3 code for %s: add it to LANGUAGE_CODES\n",
                         tag.c_str());
            return 1;
        }
        if (std::find(languages.begin(), languages.end(), code) == languages.end())
            languages.push_back(code);
    }
    std::string language_list;
    for (const std::string &code : languages)
        language_list += (language_list.empty() ? "" : ",") + code;

    std::string icon;
    if (!read_file(argv[2], icon) || icon.empty()) {
        std::fprintf(stderr, "make_zim: cannot read %s\n", argv[2]);
        return 1;
    }
    // Tags as Kiwix reads them: its category, and what the content holds
    // (_pictures, _videos, _details); whether there is a full-text index
    // Kiwix finds for itself.
    const std::vector<std::pair<std::string, std::string>> metadata = {
        {"Name", std::string(NAME)},
        {"Title", "fieldline"},
        {"Description", "The field line of three point sources, drawn where you point"},
        {"LongDescription",
         "Move the pointer over the picture: from there, a yellow line follows the field of "
         "one positive and two negative point sources. Every language in one page, and one "
         "page a language."},
        {"Language", language_list},
        {"Creator", "fieldline"},
        {"Publisher", "fieldline"},
        {"Date", date},
        {"Tags", "_category:other;physics;simulation;_pictures:yes;_videos:no;_details:yes"},
        {"Scraper", "fieldline make_zim"},
    };

    sha256_ctx hash;
    sha256_init(&hash);
    for (const Page &page : pages) {
        hash_field(hash, page.path);
        hash_field(hash, page.content);
    }
    for (const auto &[name, value] : metadata) {
        hash_field(hash, name);
        hash_field(hash, value);
    }
    hash_field(hash, icon);
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&hash, sizeof digest, digest);
    char uuid_bytes[16];
    std::copy(digest, digest + 16, uuid_bytes);
    uuid_bytes[6] = static_cast<char>((digest[6] & 0x0f) | 0x80);
    uuid_bytes[8] = static_cast<char>((digest[8] & 0x3f) | 0x80);

    // ---- Writing ----
    const fs::path out = fs::path(argv[3]) / (std::string(NAME) + "_" + month + ".zim");
    zim::writer::Creator creator;
    creator.configVerbose(false)
        .configCompression(zim::Compression::Zstd)
        .configClusterSize(CLUSTER_SIZE)
        .configIndexing(false, "")
        .configNbWorkers(WORKERS);
    creator.startZimCreation(out.string());
    creator.setUuid(zim::Uuid(uuid_bytes));
    creator.setMainPath(std::string(MAIN_PAGE));
    for (const Page &page : pages) {
        creator.addItem(zim::writer::StringItem::create(
            page.path, "text/html", page.title, zim::writer::Hints{{zim::writer::FRONT_ARTICLE, 1}},
            page.content));
    }
    for (const auto &[name, value] : metadata)
        creator.addMetadata(name, value);
    creator.addIllustration(48, icon);

    // ---- De-Initialization ----
    creator.finishZimCreation();
    if (!set_index_uuid(out, uuid_bytes)) {
        std::fprintf(stderr, "make_zim: %s: no one title index whose UUID could be set\n",
                     out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
