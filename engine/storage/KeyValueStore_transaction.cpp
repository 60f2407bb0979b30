// The store's transactions and its outbox: the writes of one player action kept together.
#include "engine/storage/KeyValueStore.h"

#include "engine/core/FileFailureLog.h"
#include "engine/core/Log.h"
#include "engine/storage/internal/StatementScope.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

namespace qs {

// Ordering by sequence is what makes Outbox return its lines oldest first, since newer lines carry
// higher numbers.
bool KeyValueStore::PrepareOutbox(std::string& reason) {
    return PrepareAll(
        {
            {&m_outboxAdd, "INSERT INTO outbox(sequence, line) VALUES(?1, ?2)"},
            {&m_outboxRemove, "DELETE FROM outbox WHERE sequence = ?1"},
            {&m_outboxList, "SELECT sequence, line FROM outbox ORDER BY sequence"},
        },
        reason);
}

// Expects a statement that is already bound; the caller's StatementScope resets it afterwards. A
// write skipped after an earlier failure returns false without a line of its own.
bool KeyValueStore::StepWrite(sqlite3_stmt* statement, std::string_view what, std::string_view verb) {
    // SQLite may have rolled the transaction back itself on this kind of failure, so a write that
    // followed would be committed alone.
    if (m_depth > 0 && !m_failure.empty()) {
        return false;
    }
    BeforeWrite(what);
    if (sqlite3_step(statement) == SQLITE_DONE) {
        FileFailureLog::Succeeded(FailureKey());
        return true;
    }
    if (m_depth > 0) {
        // The text is taken now because later SQLite calls would replace the last error. Filling
        // m_failure also makes the remaining writes skip and the outermost End roll back.
        m_failure = fmt::format("cannot {} {}: {}", verb, what, LastErrorText());
    } else {
        ReportWriteFailure(verb, what);
    }
    return false;
}

bool KeyValueStore::Checkpoint() {
    if (m_db == nullptr || inMemory())
        return true;
    // SQLite cannot checkpoint while the same connection holds a write transaction, so this is
    // refused before the hook runs.
    if (m_depth > 0) {
        Log::Error("store: cannot checkpoint {} inside the transaction of {}", m_path.string(), m_action);
        return false;
    }
    BeforeWrite("checkpoint");
    // TRUNCATE waits for readers and then cuts the log to zero bytes. A busy database counts as
    // failure here, like any other code but SQLITE_OK.
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("store: cannot checkpoint {}: {}", m_path.string(), LastErrorText());
        return false;
    }
    return true;
}

void KeyValueStore::Begin(std::string_view what) {
    // The depth rises even when the BEGIN below fails, so each Begin needs its End whatever
    // happened.
    if (m_depth++ > 0) {
        return;
    }
    m_action = what;
    m_failure.clear();
    if (m_db == nullptr) {
        // A recorded failure keeps StepWrite from stepping anything, so no write of this action
        // can commit on its own.
        m_failure = "no store is open";
    } else if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_failure = std::string("cannot begin: ") + sqlite3_errmsg(m_db);
    }
}

bool KeyValueStore::End() {
    if (m_depth == 0) {
        Log::Error("store: an end of a transaction without its beginning");
        return false;
    }
    if (--m_depth > 0) {
        // True from an inner End means only that nothing has failed so far: with depth going from
        // 2 to 1, a later failure still rolls these writes back.
        return m_failure.empty();
    }
    // A null m_db never gets to the COMMIT, because Begin has then left a failure.
    if (m_failure.empty()) {
        BeforeWrite("commit");
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            m_failure = "cannot commit: " + LastErrorText();
        }
    }
    if (!m_failure.empty()) {
        // Autocommit is off only while a transaction is open. After a failed BEGIN, or a rollback
        // SQLite made itself, there is nothing left to roll back.
        if (m_db != nullptr && sqlite3_get_autocommit(m_db) == 0) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // Once per action and condition: on a full disk every kill of a level would say it again.
        FileFailureLog::Failed(
            FailureKey(), m_action + ": " + m_failure,
            fmt::format("store: cannot save {}: {}; none of it was kept", m_action, m_failure));
        m_afterCommit.clear();
        m_failure.clear();
        return false;
    }
    FileFailureLog::Succeeded(FailureKey());
    // The depth is already 0 here, so a write made by an action commits by itself or opens a new
    // transaction.
    RunAfterCommit();
    return true;
}

void KeyValueStore::AfterCommit(std::function<void()> action) {
    if (!action) {
        return;
    }
    if (m_depth > 0) {
        m_afterCommit.push_back(std::move(action));
    } else {
        action();
    }
}

void KeyValueStore::RunAfterCommit() {
    // Moved out first: an action may write again, and outside a transaction its own AfterCommit runs at once.
    std::vector<std::function<void()>> actions;
    actions.swap(m_afterCommit);
    for (auto& action : actions) {
        action();
    }
}

bool KeyValueStore::AddToOutbox(std::int64_t sequence, std::string_view line) {
    if (m_outboxAdd == nullptr) {
        Log::Error("store: cannot keep an outbox line: no store is open");
        return false;
    }
    StatementScope scope(m_outboxAdd);
    sqlite3_bind_int64(m_outboxAdd, 1, sequence);
    // The line is bound without a copy, so it must stay alive until the scope clears the bindings.
    BindText(m_outboxAdd, 2, line);
    return StepWrite(m_outboxAdd, "outbox line " + std::to_string(sequence), "write");
}

bool KeyValueStore::RemoveFromOutbox(std::int64_t sequence) {
    if (m_outboxRemove == nullptr) {
        return false;
    }
    StatementScope scope(m_outboxRemove);
    sqlite3_bind_int64(m_outboxRemove, 1, sequence);
    // Deleting a sequence that is not there also ends in SQLITE_DONE, so it counts as success.
    return StepWrite(m_outboxRemove, "outbox line " + std::to_string(sequence), "delete");
}

std::vector<std::pair<std::int64_t, std::string>> KeyValueStore::Outbox() const {
    std::vector<std::pair<std::int64_t, std::string>> lines;
    if (m_outboxList == nullptr) {
        return lines;
    }
    StatementScope scope(m_outboxList);
    int code;
    while ((code = sqlite3_step(m_outboxList)) == SQLITE_ROW) {
        // The text is fetched before its byte count, so the count is that of the UTF-8 form. Both
        // are copied at once, as the next step invalidates the pointer.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_outboxList, 1));
        lines.emplace_back(
            sqlite3_column_int64(m_outboxList, 0),
            std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(m_outboxList, 1))));
    }
    // The rows read before the error are still returned.
    if (code != SQLITE_DONE) {
        Log::Error("store: cannot read the outbox: {}", sqlite3_errmsg(m_db));
    }
    return lines;
}

} // namespace qs
