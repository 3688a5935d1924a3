/*
 * Does the SQLite work behind one table operation, and separately reads plist files into rows of
 * text. A Connection borrows the handle of the active DatabaseScope for its path or opens its own,
 * and that choice decides whether OperationTransaction issues BEGIN/COMMIT or works on a
 * savepoint. Callers check openResult() before touching db(), and end their statements before the
 * Connection. In the bulk write helpers a failed step or commit rolls back and finalizes the
 * statement, while a failed reset or clear leaves both to the caller.
 */
#include "DataModel/DAO/SqliteSupport.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "DataModel/DAO/CellText.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "DataModel/DAO/DatabaseScope.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace SqliteSupport {

namespace {

constexpr const char* kSourceFile = "Classes/DataModel/DAO/SqliteDAOTmpl";
// One fixed name is enough even when savepoints nest, since SQLite matches RELEASE and ROLLBACK TO
// with the most recent savepoint of that name.
constexpr const char* kOperationSavepoint = "dao_operation";

// Null counts as blank. "; " passes, while "; SELECT 2" fails at the S, and so does a trailing SQL
// comment.
bool onlyBlanksAndSemicolons(const char* text) {
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') return false;
    return true;
}

// Asks for the first statement anew on each pass, because finalizing one takes it off the
// connection's list.
void closeWithLeftovers(sqlite3* db) {
    if (!db) return;
    // a statement left open would make sqlite3_close fail and leak the connection and its lock
    while (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr)) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace

void errorLine(const char* operation, int line) {
    engine::androidLog(engine::LogPriority::Error, "engine", "%s function:%s line:%d", kSourceFile, operation,
                       line);
}

// The text belongs to the connection and the next SQLite call may replace it, so log or copy it at
// once.
const char* errorMessage(sqlite3* db) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message ? message : "";
}

bool isIdentifier(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    // isalpha follows the C locale in force and may accept high bytes, so everything from 0x80 up
    // is refused separately.
    if (!(std::isalpha(first) || first == '_') || first >= 0x80) return false;
    for (unsigned char c : text)
        if (c >= 0x80 || !(std::isalnum(c) || c == '_')) return false;
    return true;
}

bool isAcceptedTypeText(const std::string& text) {
    // The match is exact in case and spacing: "integer not null" is refused.
    return text == "INTEGER PRIMARY KEY NOT NULL" || text == "INTEGER NOT NULL" || text == "REAL NOT NULL" ||
           text == "TEXT NOT NULL";
}

bool isDefaultLiteral(const std::string& text) {
    // The first quote after the opening one must be the last character. 'ab' has size 4 and finds
    // it at 3, so it passes; 'a''b' finds it at 2 and is refused, although SQL allows doubled
    // quotes.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        return text.find('\'', 1) == text.size() - 1;
    if (text.empty()) return false;
    std::size_t i = (text[0] == '-') ? 1 : 0;
    // At least one digit and at most one point: "-1.5", ".5" and "5." pass, while "-", ".", "+1"
    // and "1e3" do not.
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

Connection::Connection(const std::string& path) {
    if (DatabaseScope* scope = DatabaseScope::active(path)) {
        // Set before the checks below, so the destructor leaves the scope's handle open even when
        // this operation is refused.
        scoped_ = true;
        db_ = scope->connection();
        // SQLite abandons a transaction on some errors; running on would autocommit
        if (!db_ || !scope->isOpen() || sqlite3_get_autocommit(db_)) openResult_ = SQLITE_ABORT;
        return;
    }
    openResult_ = DatabaseFile::openKeyed(path, &db_);
}

Connection::~Connection() {
    // A Statement on an own connection must be destroyed before this runs. Otherwise it is
    // finalized here as a leftover and then a second time by its own destructor.
    if (!scoped_) closeWithLeftovers(db_);
}

// SQLite refuses BEGIN inside an open transaction, hence the savepoint when a scope already holds
// one.
int OperationTransaction::begin() {
    if (!connection_.isScoped()) return sqlite3_exec(connection_.db(), "BEGIN;", nullptr, nullptr, nullptr);
    return sqlite3_exec(connection_.db(), (std::string("SAVEPOINT ") + kOperationSavepoint + ";").c_str(),
                        nullptr, nullptr, nullptr);
}

// RELEASE only folds the changes into the scope's transaction; they become permanent when that one
// commits.
int OperationTransaction::commit() {
    if (!connection_.isScoped()) return sqlite3_exec(connection_.db(), "COMMIT;", nullptr, nullptr, nullptr);
    return sqlite3_exec(connection_.db(), (std::string("RELEASE ") + kOperationSavepoint + ";").c_str(),
                        nullptr, nullptr, nullptr);
}

void OperationTransaction::rollback() {
    if (!connection_.isScoped()) {
        sqlite3_exec(connection_.db(), "ROLLBACK;", nullptr, nullptr, nullptr);
        return;
    }
    // ROLLBACK TO undoes the changes but keeps the savepoint on the stack, so RELEASE must follow
    // to remove it.
    const std::string sql =
        std::string("ROLLBACK TO ") + kOperationSavepoint + "; RELEASE " + kOperationSavepoint + ";";
    sqlite3_exec(connection_.db(), sql.c_str(), nullptr, nullptr, nullptr);
}

Statement::Statement(sqlite3* db, const std::string& sql) {
    // With no tail pointer asked for, text after the first statement goes unnoticed here; execOne
    // is the one that checks it.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void bindTexts(sqlite3_stmt* stmt, const std::vector<std::string>& values) {
    // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                          SQLITE_STATIC);
}

int execOne(sqlite3* db, const std::string& sql, const std::vector<std::string>* values) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) return rc;
    // Checked before the first step, so a refused text has changed nothing. For "DELETE FROM a;
    // DELETE FROM b" the tail is " DELETE FROM b".
    if (!onlyBlanksAndSemicolons(tail)) {
        sqlite3_finalize(stmt);
        engine::log("SQL : refused, more than one statement");
        return SQLITE_ERROR;
    }
    if (!stmt) return SQLITE_OK;  // nothing but blanks
    if (values) bindTexts(stmt, *values);
    // Result rows are stepped over and dropped; a statement that yields rows still has to run to
    // its end.
    do {
        rc = sqlite3_step(stmt);
    } while (rc == SQLITE_ROW);
    sqlite3_finalize(stmt);
    // SQLITE_DONE becomes SQLITE_OK so that callers can test for 0.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Success is SQLITE_DONE here, not 0 as in the three helpers below, and a result row counts as
// failure. After a return of 1 the statement is gone and must not be used again.
int stepOnce(sqlite3* db, sqlite3_stmt* stmt, const std::function<void()>& rollback) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return SQLITE_DONE;
    // Logged before the rollback, whose own SQL would replace the connection's message.
    engine::log("SQL実行失敗 : %d , 原因：%s", rc, errorMessage(db));
    rollback();
    sqlite3_finalize(stmt);
    DAO_ERROR_LINE("execSQL");
    return 1;
}

// sqlite3_reset repeats the error of the latest step, so a nonzero code here may stem from that
// step. Bound values survive a reset.
int resetOnce(sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_reset(stmt);
    if (rc == SQLITE_OK) return 0;
    engine::log("リセット失敗 : %d , 原因：%s", rc, errorMessage(db));
    DAO_ERROR_LINE("execReset");
    return 1;
}

int clearOnce(sqlite3* db, sqlite3_stmt* stmt) {
    const int rc = sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_OK) return 0;
    engine::log("クリアバインディング失敗 : %d , 原因：%s", rc, errorMessage(db));
    DAO_ERROR_LINE("execClear");
    return 1;
}

// On success the statement stays open and is the caller's to finalize. A failed COMMIT, for
// instance on a busy database, can leave the transaction open, hence the rollback.
int commitOnce(sqlite3* db, sqlite3_stmt* stmt, const std::function<int()>& commit,
               const std::function<void()>& rollback) {
    const int rc = commit();
    if (rc == SQLITE_OK) return 0;
    engine::log("コミット失敗 : %d , 原因：%s", rc, errorMessage(db));
    rollback();
    sqlite3_finalize(stmt);
    DAO_ERROR_LINE("execCommit");
    return 1;
}

// Rows are appended and earlier content of `rows` stays. When two columns share a name, the later
// one wins.
void readStatement(sqlite3_stmt* stmt, bool firstOnly,
                   std::vector<std::map<std::string, std::string>>& rows) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::map<std::string, std::string> row;
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            if (!name) continue;
            // NULL cell: empty text; a text is read up to its first NUL
            const unsigned char* text = sqlite3_column_text(stmt, i);
            row[name] = text ? reinterpret_cast<const char*>(text) : "";
        }
        rows.push_back(std::move(row));
        // The statement is left in mid-run, and the caller must reset or finalize it.
        if (firstOnly) break;
    }
}

namespace {

using boost::property_tree::ptree;

// Value of `key` in a plist <dict> node (keys and values alternate), or null.
const ptree* dictValue(const ptree& dict, const std::string& key, std::string* tagOut) {
    // The first matching key wins. For <key>dataNum</key><integer>3</integer> the result is the
    // second node, with tag "integer" and data "3". The pointer is into the tree and lives no
    // longer than it does.
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        if (it->first != "key" || it->second.data() != key) continue;
        auto next = std::next(it);
        while (next != dict.end() && next->first == "<xmlcomment>") ++next;
        if (next == dict.end()) return nullptr;
        if (tagOut) *tagOut = next->first;
        return &next->second;
    }
    return nullptr;
}

// Plist booleans are empty elements, so their value is the tag itself.
std::string plistValueText(const std::string& tag, const ptree& node) {
    if (tag == "true") return "true";
    if (tag == "false") return "false";
    return node.data();
}

}  // namespace

bool readPlistRows(const std::string& path, std::vector<std::vector<std::string>>& rows) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    // An empty file is treated like an unreadable one.
    if (text.empty()) return false;
    ptree tree;
    try {
        std::istringstream in(text);
        boost::property_tree::read_xml(in, tree);
    } catch (const std::exception&) {
        return false;
    }
    const auto plist = tree.get_child_optional("plist");
    if (!plist) return false;
    const auto top = plist->get_child_optional("dict");
    if (!top) return false;
    std::string countTag;
    const ptree* countNode = dictValue(*top, "dataNum", &countTag);
    std::string dictTag;
    const ptree* entries = dictValue(*top, "dict", &dictTag);
    if (!countNode || !entries || dictTag != "dict") return false;
    std::int64_t count = 0;
    CellText::parseInt64(countNode->data(), count);
    // Entries count from 1, so a count of 3 reads data1 to data3. Zero or less gives no rows but
    // still true, and the cap bounds the loop against a huge count.
    for (std::int64_t i = 1; i <= count && i <= 1000000; ++i) {
        std::vector<std::string> row;
        std::string tag;
        if (const ptree* entry = dictValue(*entries, "data" + std::to_string(i), &tag);
            entry && tag == "array") {
            for (const auto& value : *entry)
                if (value.first != "<xmlcomment>" && value.first != "<xmlattr>")
                    row.push_back(plistValueText(value.first, value.second));
        }
        // Added even when the entry is missing or no array, so that later rows keep their
        // positions.
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace SqliteSupport
