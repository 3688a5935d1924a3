// Hostile cross-promotion catalogue files through the archive reader (unzip, unscramble,
// parse, check): each is refused with a reason. The field checks of the catalogue itself are
// in the catalogue's own tests; here the layers around them and the reader's limits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gorble/BuildSettings.h>

#include "Ad/SpanletManager.h"
#include "MasterData.h"
#include "ReliabilitySupport.h"

namespace {

std::vector<char> served(std::string document, std::uint8_t scramble = gorble::build::kFileScrambleByte) {
    for (char& c : document) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ scramble);
    const std::string zip = standin::makeZip("spanlet.json", document);
    return {zip.begin(), zip.end()};
}

std::vector<char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

bool read(const std::vector<char>& archive, std::string* error) {
    SpanletManager::Catalogue catalogue;
    return SpanletManager::readCatalogueArchive(archive, catalogue, error);
}

TEST(CatalogueBadInput, EveryHostileFileIsRefusedWithAReason) {
    standin::MasterData sample(std::string(GORBLE_SOURCE_DIR) + "/sample-data", 1767225600);
    ASSERT_TRUE(sample.load()) << sample.error();
    const std::string good = sample.document("spanlet");
    std::string error;
    ASSERT_TRUE(read(served(good), &error)) << error;
    std::vector<char> cut = served(good);
    cut.resize(cut.size() / 2);

    struct Case {
        const char* what;
        std::vector<char> archive;
    };
    const std::vector<Case> cases = {
        {"empty body", {}},
        {"an HTML page", bytes("<html><body>503 Service Unavailable</body></html>")},
        {"truncated archive", cut},
        {"oversized entry", served(std::string(64u * 1024u * 1024u + 1u, ' '))},
        {"empty entry", served("")},
        {"not scrambled", served(good, 0)},
        {"scrambled with another byte", served(good, gorble::build::kFileScrambleByte ^ 0x0F)},
        {"deep nesting", served("{\"apps\":" + reliability::deepArrays(100000) + ",\"campaigns\":[]}")},
        {"non-UTF-8 outside a string", served("\xff" + good)},
        {"NUL first", served(std::string(1, '\0') + good)},
        {"apps of the wrong type", served("{\"apps\":\"all\",\"campaigns\":[]}")},
        {"truncated document", served(good.substr(0, good.size() / 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(read(c.archive, &reason));
        EXPECT_FALSE(reason.empty());
    }
}

// The JSON reader throws on a number beyond a double: the file must be refused, not end the app.
TEST(CatalogueBadInput, NumberBeyondADoubleIsRefused) {
    for (const std::string& doc :
         {std::string("{\"apps\":[{\"_id\":\"a\",\"skipFirst\":1e999}],\"campaigns\":[]}"),
          std::string("{\"apps\":[],\"campaigns\":[],\"x\":-1e400}")}) {
        SCOPED_TRACE(doc);
        std::string reason;
        EXPECT_FALSE(read(served(doc), &reason));
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
