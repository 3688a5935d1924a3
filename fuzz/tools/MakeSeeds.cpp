// Writes the seed corpora of the fuzz targets with the project's own writers: the stand-in
// server's zip builder over the sample master data and catalogue, the picture encoders, the
// key-value store. Usage: fuzz_make_seeds SOURCE_DIR CORPUS_DIR
// (scripts/fuzz-seeds adds the copies of committed test files.)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <httplib.h>
#include <picojson.h>

#include <gorble/BuildSettings.h>

#include "Base/FileScramble.h"
#include "DataModel/DAO/PlayerDAO.h"
#include "DataModel/Entity/PlayerEntity.h"
#include "MasterData.h"
#include "StandinServer.h"
#include "engine/files/UserDefault.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact. A path that cannot be opened gives an empty string, not an
// error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders first, because an output stream will not, and replaces a seed
// left by an earlier run. This form of create_directories throws on failure, so that case ends the
// program instead of returning false.
bool writeAll(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Takes its argument by value and changes that copy in place, so the caller's bytes stay plain.
std::string scrambled(std::string bytes) {
    FileScramble::xorBytes(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

std::string asString(const std::vector<unsigned char>& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// Exits with 2 for wrong arguments and with 1 when the sample data does not load, the server does
// not start or a seed fails; 0 means that no step reported a failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path corpus = argv[2];
    // Only ever goes from true to false. The steps below keep their call to the left of "&& ok",
    // so a seed is still attempted after an earlier one failed; with ok first, the short circuit
    // would skip it.
    bool ok = true;

    // downloaded documents as served by the stand-in server, from the sample data: one
    // deflated entry, scrambled with the build's byte
    standin::MasterData master((source / "sample-data").string(), 1767225600);
    if (!master.load()) {
        std::fprintf(stderr, "fuzz_make_seeds: %s\n", master.error().c_str());
        return 1;
    }
    // The list ends with a null entry. The index doubles as the group byte that the import and
    // document targets read back with % kMasterTypeCount, so the order of kGroups has to match
    // kMasterType.
    for (int g = 0; standin::MasterData::kGroups[g]; ++g) {
        const std::string name = standin::MasterData::kGroups[g];
        const std::string zip = master.zipped(name, gorble::build::kFileScrambleByte);
        ok = !zip.empty() && ok;
        ok = writeAll(corpus / "fuzz_zip" / (name + ".json.encrypted.zip"), zip) && ok;
        // the import's first byte is the group
        ok = writeAll(corpus / "fuzz_master_import" / (name + ".bin"),
                      std::string(1, static_cast<char>(g)) + zip) &&
             ok;
        // the document step alone: the group byte, then the plain document
        ok = writeAll(corpus / "fuzz_master_document" / (name + ".bin"),
                      std::string(1, static_cast<char>(g)) + master.document(name)) &&
             ok;
    }
    {
        // Kept out of the loop because the catalogue targets take their whole input as the file: a
        // leading group byte would corrupt these seeds.
        const std::string zip = master.zipped("spanlet", gorble::build::kFileScrambleByte);
        ok = !zip.empty() && writeAll(corpus / "fuzz_catalogue" / "spanlet.json.encrypted.zip", zip) && ok;
        ok = writeAll(corpus / "fuzz_zip" / "spanlet.json.encrypted.zip", zip) && ok;
        ok = writeAll(corpus / "fuzz_catalogue_document" / "spanlet.json", master.document("spanlet")) && ok;
    }

    // pictures: opaque and translucent PNG, JPEG
    std::vector<unsigned char> rgba;
    // Builds 8 rows of 12 RGBA pixels, 384 bytes. The largest values, 11 * 20 = 220 and 7 * 30 =
    // 210, still fit in a byte. Column 0 has alpha 0 and the others 255, so the PNG holds both
    // transparent and opaque pixels.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(x * 20), static_cast<unsigned char>(y * 30),
                                     90, static_cast<unsigned char>(x == 0 ? 0 : 255)});
    engine::Image picture;
    // The call passes no buffer length, so 12 and 8 must agree with the loops above.
    ok = picture.initWithRawData(rgba.data(), 12, 8) && ok;
    ok = writeAll(corpus / "fuzz_image" / "translucent.png", asString(picture.encodePng())) && ok;
    ok = writeAll(corpus / "fuzz_image" / "photo.jpg", asString(picture.encodeJpeg(80))) && ok;
    // The smallest picture the image target accepts: one opaque pixel, 4 bytes.
    engine::Image dot;
    const unsigned char white[4] = {255, 255, 255, 255};
    ok = dot.initWithRawData(white, 1, 1) && ok;
    ok = writeAll(corpus / "fuzz_image" / "dot.png", asString(dot.encodePng())) && ok;

    // the key-value store's own file
    {
        const fs::path file = corpus / "fuzz_user_default" / "store.json";
        // The store writes this seed itself, not through writeAll, so its folder is made here.
        fs::create_directories(file.parent_path());
        // Removed before the store is constructed, so that keys from an earlier run cannot end up
        // in the seed.
        fs::remove(file);
        engine::UserDefault store(file.string());
        store.setIntegerForKey("skip_count", 3);
        store.setStringForKey("last_displayed_at", "2026-12-26");
        store.setDoubleForKey("ratio", 0.25);
        store.setBoolForKey("debug", true);
        // A key outside ASCII, and a value whose line break and quotes JSON must escape.
        store.setStringForKey("名前", "値\n\"quoted\"");
        ok = store.flush() && ok;
    }

    // whole-file reads: first byte picks the name (fuzz/targets/FileReadFuzz.cpp), the rest is
    // the stored file: a scrambled scene document, a plain database header
    {
        std::string scene = readAll(source / "tests/engine/ui/scenes/csb/test/popup_test.csb");
        // Byte 9 picks csb/main_ui/top.csb in kNames, so the scene is stored scrambled.
        ok = writeAll(corpus / "fuzz_file_read" / "scene.bin", std::string(1, '\x09') + scrambled(scene)) &&
             ok;
        // Byte 1 picks a plain database name, so the text goes in without scrambling.
        ok = writeAll(corpus / "fuzz_file_read" / "db.bin", std::string(1, '\x01') + "SQLite format 3") && ok;
        // Byte 3 picks "x.Db ", with mixed case and a trailing blank in its extension.
        ok = writeAll(corpus / "fuzz_file_read" / "odd_ext.bin", std::string(1, '\x03') + "x") && ok;
    }

    // ranking replies as the Java side hands them over (first byte: kind in bit 0, event 1)
    {
        // Rank and score are JSON strings, not numbers: "12", not 12.
        auto order = [](const char* rank, const char* name, const char* score) {
            picojson::object o;
            o["rank"] = picojson::value(rank);
            o["name"] = picojson::value(name);
            o["score"] = picojson::value(score);
            return picojson::value(o);
        };
        picojson::object board;
        board["id"] = picojson::value("gorble_event_dango");
        picojson::object element;
        element["ranking"] = picojson::value(board);
        // The player's standing has a single object under "order", while the board below has an
        // array under "orders".
        element["order"] = order("3", "もぐ", "12");
        picojson::object rank;
        rank["rankings"] = picojson::value(picojson::array{picojson::value(element)});
        // Byte 0 has bit 0 clear, which selects onRankReply, and gives event 1 + 0 % 3 = 1. The
        // count constructor is needed because a "\0" literal would convert to an empty string.
        ok = writeAll(corpus / "fuzz_ranking_reply" / "rank.json",
                      std::string(1, '\0') + picojson::value(rank).serialize()) &&
             ok;
        picojson::object top;
        top["ranking"] = picojson::value(board);
        top["orders"] = picojson::value(picojson::array{order("1", "ぺるの", "99"), order("2", "a", "50")});
        // Byte 1 has bit 0 set, which selects onBoardReply; 1 >> 1 is 0, so the event is again 1.
        ok = writeAll(corpus / "fuzz_ranking_reply" / "board.json",
                      std::string(1, '\1') + picojson::value(top).serialize()) &&
             ok;
    }

    // data-transfer replies recorded from the stand-in server (first byte: the step), and a
    // save made by the game's table layer as the object storage serves it
    {
        // The process id keeps runs going on at the same time out of each other's folder.
        const fs::path work = fs::temp_directory_path() / ("gorble-seeds-" + std::to_string(::getpid()));
        fs::create_directories(work);
        standin::Options options;
        options.storeDir = (work / "store").string();
        options.dataDir = (source / "sample-data").string();
        standin::Server server(options);
        if (server.start() <= 0) {
            std::fprintf(stderr, "fuzz_make_seeds: stand-in server: %s\n", server.error().c_str());
            return 1;
        }
        httplib::Client client("127.0.0.1", server.port());
        // Records a reply only when the request got through with status 200; otherwise ok turns
        // false. The selector is the case number in TransferReplyFuzz.cpp, and with bit 7 clear
        // the target replays the body with status 200. Returns the body, or an empty string when
        // there was no response.
        auto step = [&](int selector, const char* file, const httplib::Result& res) {
            ok = res && res->status == 200 &&
                 writeAll(corpus / "fuzz_transfer_reply" / file,
                          std::string(1, static_cast<char>(selector)) + res->body) &&
                 ok;
            return res ? res->body : std::string();
        };
        picojson::object issue;
        issue["appId"] = picojson::value(gorble::build::kDataMigrationAppId);
        issue["appdata"] = picojson::value("");
        issue["del"] = picojson::value("false");
        issue["platformId"] = picojson::value(gorble::build::kDataMigrationPlatformId);
        issue["userId"] = picojson::value("seed-user");
        // The whole body of the issue reply is used as the code, so this step has to come before
        // the four that send it.
        const std::string code =
            step(0, "issue.txt",
                 client.Post("/api/appData", picojson::value(issue).serialize(), "application/json"));
        step(1, "expiry.json", client.Get(("/api/appData/expireTime/?_id=" + code).c_str()));
        step(2, "id.json", client.Get(("/api/appData/id/?_id=" + code).c_str()));
        step(3, "validate.json", client.Get(("/api/appData/validate/?_id=" + code).c_str()));
        step(4, "migrate.json",
             client.Post("/api/appData/migrate", "{\"_id\":\"" + code + "\"}", "application/json"));
        {
            // The scope ends the table object's life before its file is read back below.
            PlayerDAO<PlayerEntity> player;
            player.setDBPath((work / "save.db").string());
            ok = player.createTable() == 0 && ok;
        }
        // Selector 5 reaches the default case, the download of the save.
        ok = writeAll(corpus / "fuzz_transfer_reply" / "save.bin",
                      std::string(1, '\5') + readAll(work / "save.db")) &&
             ok;
        // The server goes first, since its store lies inside the folder being removed.
        server.stop();
        fs::remove_all(work);
    }

    if (!ok) std::fprintf(stderr, "fuzz_make_seeds: some seeds could not be written\n");
    return ok ? 0 : 1;
}
