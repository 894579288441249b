/*
 * Puts the recorded SQL Server behind a loopback socket that speaks TDS, so that a real driver can
 * use it. For each client, serve reads one message at a time, collects the reply in a TdsWriter
 * and sends it before reading on. A client has to log in first, which creates its session;
 * batches, procedure calls and transaction requests are then run through that session. answer
 * writes result sets or errors as tokens, and withTransactionChange puts a notice before them when
 * a transaction began or ended. All clients share the state and the list of logins under one
 * mutex, so their requests run one after another.
 */
#include "tests/support/RecordedSqlServerWire.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Utf16.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/RecordedSqlServerRpc.h"
#include "tests/support/RecordedSqlServerSession.h"
#include "tests/support/RecordedSqlServerState.h"
#include "tests/support/RecordedSqlServerTds.h"
#include "tests/support/RecordedSqlServerTdsStream.h"

namespace testsupport {

namespace {

using namespace recorded;

std::vector<std::uint8_t> preLoginReply() {
  // VERSION and ENCRYPTION (not supported), then the terminator, then their data.
  return {0x00, 0x00, 0x0B, 0x00, 0x06, 0x01, 0x00, 0x11, 0x00, 0x01, 0xFF, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};
}

// 4060, a database that cannot be opened, has severity 11 on SQL Server; other login errors are
// sent with 14.
std::uint8_t loginSeverity(std::int32_t native) {
  return native == 4060 ? 11 : 14;
}

}  // namespace

// Lives behind a unique_ptr so that its address never changes: the accept callback and the
// clients' threads hold plain pointers to it.
struct RecordedSqlServerWire::Listener {
  std::shared_ptr<recorded::State> state;
  mutable std::mutex mutex;  // the recorded server's state, and the logins
  std::vector<Login> logins;
  // Last, so that its threads end before what they use goes.
  std::optional<LoopbackListener> loopback;

  // Runs one connection until reading fails, a login is refused or a message comes out of turn.
  // session stays null until logIn succeeds, and the branches below test it before they use it.
  void serve(int client) {
    std::unique_ptr<recorded::Session> session;
    Message message;
    while (readMessage(client, message)) {
      TdsWriter reply;
      // Answered before the mutex is taken, since the reply uses nothing shared.
      if (message.type == PreLogin) {
        sendReply(client, preLoginReply());
        continue;
      }
      // Taken after the message has been read, so an idle client blocks nobody. It is held to the
      // end of the iteration, the sending of the reply included.
      const std::lock_guard lock(mutex);
      // Whatever a request holds, it ends as the server's error on that request, never as an
      // exception that would end the test process from this thread.
      std::optional<std::string> failure;
      try {
        if (message.type == Login7) {
          if (!logIn(message.payload, session, reply)) {
            sendReply(client, reply.data());
            break;
          }
        } else if (message.type == Attention) {
          recorded::writeDone(reply, recorded::doneAttention);
        } else if (session && (message.type == SqlBatch || message.type == Rpc)) {
          withTransactionChange(*session, reply, [&](TdsWriter& out) { run(*session, message, out); });
        } else if (session && message.type == TransactionManager) {
          withTransactionChange(*session, reply, [&](TdsWriter& out) { manageTransaction(*session, message, out); });
        } else {
          // A batch, call or transaction request before the login, or an unlisted message type,
          // ends the loop without a reply.
          break;
        }
      } catch (const std::exception& error) {
        failure = error.what();
      } catch (const recorded::ServerError& error) {
        failure = error.records.empty() ? std::string("a server error") : error.records.front().message;
      } catch (...) {
        failure = "an unexpected failure";
      }
      if (failure) {
        // Drops the tokens written before the failure: a client could not make sense of an error
        // in the middle of a half-written row.
        reply.clear();
        recorded::writeMessage(reply, 50000, 16, "The recorded SQL Server cannot serve this request: " + *failure);
        recorded::writeDone(reply, recorded::doneError, 0, message.type == Rpc);
        // A login that failed this way leaves the client without a usable session, so the
        // connection ends after the reply.
        if (message.type == Login7) {
          sendReply(client, reply.data());
          break;
        }
      }
      sendReply(client, reply.data());
    }
    // The loop's own lock is released by now. The session is dropped explicitly because, left to
    // the end of the function, it would be destroyed after this lock and thus outside the mutex.
    const std::lock_guard lock(mutex);
    session.reset();
  }

  bool logIn(const std::vector<std::uint8_t>& payload, std::unique_ptr<recorded::Session>& session, TdsWriter& reply) {
    const TdsLogin tds = readLogin(payload);
    const Login login{tds.user, tds.password, tds.database, tds.tdsVersion};
    // Recorded before the attempt, so logins() also shows the refused ones.
    logins.push_back(login);
    // The string names the recorded server's own host and port, not the loopback port that the
    // client used.
    std::string text = "Data Source=" + ado::connectionValue(state->host) + ";port=" + std::to_string(state->port) +
                       ";User ID=" + ado::connectionValue(login.user) +
                       ";Password=" + ado::connectionValue(login.password);
    if (!login.database.empty()) text += ";Database=" + ado::connectionValue(login.database);
    try {
      session = recorded::connect(state, ado::ConnectionProperties::parse(text));
      recorded::writeLoginAccepted(reply, session->connection().database);
      return true;
    } catch (const ado::Error& error) {
      // FreeTDS adds the general "Unable to connect to data source" itself.
      for (const auto& entry : error.ProviderErrors()) {
        if (entry.NativeError != 0)
          recorded::writeMessage(reply, entry.NativeError, loginSeverity(entry.NativeError), entry.Description);
      }
      recorded::writeDone(reply, recorded::doneError);
      return false;
    }
  }

  void run(recorded::Session& session, const Message& message, TdsWriter& reply) {
    const std::vector<std::uint8_t>& data = message.payload;
    const std::size_t at = afterHeaders(data);
    if (message.type == SqlBatch) {
      answer(
          reply, [&] { return session.results(ucs2At(data, at, (data.size() - at) / 2), ado::adCmdText); }, false);
      return;
    }
    const recorded::RpcCall call = recorded::readRpc(data, at);
    // A driver may call this procedure by number or by name; both take the same path.
    if (call.procedureId == recorded::spExecuteSql || sameProcedure(call.procedure, "sp_executesql")) {
      if (call.parameters.empty()) throw std::runtime_error("sp_executesql came without its statement");
      const std::string statement = recorded::literalText(call.parameters.front().literal);
      // The order is statement, declarations, values, so the values start at index 2. With a
      // statement alone, begin() + 1 is already the end and the list is empty.
      std::vector<recorded::RpcParameter> values(call.parameters.begin() + (call.parameters.size() > 1 ? 2 : 1),
                                                 call.parameters.end());
      // Values sent without their names take them, in order, from the declarations.
      if (call.parameters.size() > 1) {
        const auto names = recorded::declaredNames(recorded::literalText(call.parameters[1].literal));
        // Stops at the shorter list; values beyond the declarations keep the names they came with.
        for (std::size_t i = 0; i < values.size() && i < names.size(); ++i) {
          if (values[i].name.empty()) values[i].name = names[i];
        }
      }
      answer(
          reply, [&] { return session.results(recorded::withParameters(statement, values), ado::adCmdText); }, true);
    } else if (call.procedureId != 0) {
      // sp_executesql has been dealt with above, so any other numbered procedure is refused, with
      // SQL Server's number for a procedure it cannot find.
      recorded::writeMessage(reply, 2812, 16,
                             "The recorded SQL Server does not run the system procedure " + call.procedure +
                                 " (procedure number " + std::to_string(call.procedureId) + ").");
      recorded::writeDone(reply, recorded::doneError, 0, true);
    } else if (call.parameters.empty()) {
      answer(
          reply, [&] { return session.results(call.procedure, ado::adCmdStoredProc); }, true);
    } else {
      // The literals are passed by position, in the order they arrived: procedure p with 1 and 2
      // becomes "exec p 1, 2".
      std::string text = "exec " + call.procedure;
      for (std::size_t i = 0; i < call.parameters.size(); ++i)
        text += (i == 0 ? " " : ", ") + call.parameters[i].literal;
      answer(
          reply, [&] { return session.results(text, ado::adCmdText); }, true);
    }
  }

  // The reply that `write` makes, after the ENVCHANGE a server sends when the request began or
  // ended a transaction (FreeTDS keeps the transaction's descriptor from it).
  template <typename Write>
  static void withTransactionChange(recorded::Session& session, TdsWriter& reply, const Write& write) {
    const bool before = session.connection().transactionCount > 0;
    // The notice has to stand before the reply, but whether it is needed is known only after the
    // request has run, so the reply is written into a buffer of its own. Only the step between
    // zero and non-zero counts: a nested BEGIN from 1 to 2 sends nothing.
    TdsWriter body;
    write(body);
    const bool after = session.connection().transactionCount > 0;
    if (before != after) {
      // The same eight bytes serve every transaction, because the headers of later requests are
      // skipped and not compared.
      constexpr std::uint8_t descriptor[8] = {1, 0, 0, 0, 0, 0, 0, 0};
      reply.byte(0xE3);
      // The length covers the type, one length byte with its eight bytes, and one empty length
      // byte: 11. On begin the new value is the filled one, at the end of a transaction the old
      // one.
      reply.u16(1 + 1 + 8 + 1);
      reply.byte(after ? 8 : 9);  // begin, or commit
      if (after) {
        reply.byte(8);
        reply.bytes(descriptor, 8);
        reply.byte(0);
      } else {
        reply.byte(0);
        reply.byte(8);
        reply.bytes(descriptor, 8);
      }
    }
    reply.bytes(body.data().data(), body.size());
  }

  // A transaction manager request (what a driver sends when autocommit is off): begin, commit
  // or roll back, run as the statements that do the same.
  static void manageTransaction(recorded::Session& session, const Message& message, TdsWriter& reply) {
    const std::vector<std::uint8_t>& data = message.payload;
    std::size_t at = afterHeaders(data);
    const std::uint16_t request = u16At(data, at);
    at += 2;
    std::string text;
    if (request == 5) {
      text = "begin transaction";
    } else if (request == 7 || request == 8) {
      text = request == 7 ? "commit transaction" : "rollback transaction";
      // The name's length counts two-byte characters: a length of 3 skips 1 + 6 = 7 bytes to reach
      // the flags. at() throws if the payload ends too early, and serve turns that into an error
      // reply.
      const std::size_t nameLength = data.at(at);
      at += 1 + 2 * nameLength;
      // The lowest flag bit asks for a new transaction right after the old one ends.
      if (at < data.size() && (data[at] & 0x01) != 0) text += ";begin transaction";
    } else {
      recorded::writeMessage(
          reply, 50000, 16,
          "The recorded SQL Server does not serve transaction manager request " + std::to_string(request) + ".");
      recorded::writeDone(reply, recorded::doneError);
      return;
    }
    answer(
        reply, [&] { return session.results(text, ado::adCmdText); }, false);
  }

  static bool sameProcedure(std::string name, std::string_view procedure) {
    // Cuts off the database and owner, so "master.dbo.sp_executesql" matches too.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(0, dot + 1);
    return recorded::sameName(name, procedure);
  }

  // The result sets of `results`, or its failure, as the tokens of a batch or procedure call.
  template <typename Results>
  static void answer(TdsWriter& reply, const Results& results, bool procedure) {
    try {
      // Runs to its end before the first token is written, so a failing statement leaves no
      // partial result set in front of its error.
      const auto sets = results();
      for (std::size_t i = 0; i < sets.size(); ++i) {
        recorded::writeColumns(reply, sets[i].columns);
        for (const auto& row : sets[i].rows) recorded::writeRow(reply, sets[i].columns, row);
        // After a batch's last set nothing follows. A procedure still sends its return status and
        // a final DONE, so there every set announces more.
        const bool more = procedure || i + 1 < sets.size();
        recorded::writeDone(reply, recorded::doneCount | (more ? recorded::doneMore : 0), sets[i].rows.size());
      }
      // A batch without result sets still needs one DONE, or the client would not learn that it
      // has ended.
      if (sets.empty() && !procedure) recorded::writeDone(reply, 0);
      if (procedure) {
        reply.byte(0x79);  // RETURNSTATUS
        reply.u32(0);
        recorded::writeDone(reply, 0, 0, true);
      }
    } catch (const ado::Error& error) {
      // Only ado::Error becomes tokens here; other exceptions go on to serve, which discards the
      // reply.
      recorded::writeMessages(reply, error.ProviderErrors());
      recorded::writeDone(reply, recorded::doneError, 0, procedure);
    }
  }
};

RecordedSqlServerWire::RecordedSqlServerWire(RecordedSqlServer& server) : listener_(std::make_unique<Listener>()) {
  // Set before the listener starts, because a client's thread may need the state at once.
  listener_->state = server.state_;
  listener_->loopback.emplace("the recorded SQL Server", [listener = listener_.get()](int client) {
    listener->loopback->spawn([listener, client] { listener->serve(client); });
  });
}

// Defined here because the unique_ptr needs the complete Listener to delete it.
RecordedSqlServerWire::~RecordedSqlServerWire() = default;

int RecordedSqlServerWire::port() const noexcept {
  return listener_->loopback->port();
}

std::string RecordedSqlServerWire::connectionString(std::string_view database) const {
  const std::lock_guard lock(listener_->mutex);
  // These are the accounts the server knows, not the attempts in Listener::logins. The first one
  // is used, so there must be at least one.
  const RecordedLogin& login = listener_->state->logins.front();
  std::string text = "Provider=SQLOLEDB.1;Password=" + ado::connectionValue(login.password) +
                     ";User ID=" + ado::connectionValue(login.user) +
                     ";Data Source=127.0.0.1;port=" + std::to_string(port());
  if (!database.empty()) text += ";Database=" + ado::connectionValue(database);
  return text;
}

std::vector<RecordedSqlServerWire::Login> RecordedSqlServerWire::logins() const {
  // The list is copied under the lock, so the caller can read it while clients go on logging in.
  const std::lock_guard lock(listener_->mutex);
  return listener_->logins;
}

}  // namespace testsupport
