/*
 * Relays TDS between a client and a live server, and answers batches that are a single sp_help
 * call itself. Each accepted client gets its own upstream socket and two threads: one reads whole
 * client messages, the other copies the server's bytes back. The request thread also tracks the
 * current database from the login and from USE statements, because the catalogue session it opens
 * for sp_help is separate from the client's and must look in the same database. Both threads write
 * to the client, so they share a lock for that.
 */
#include "tests/support/SpHelpStandIn.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Backends.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/RecordedSqlServerExecutor.h"
#include "tests/support/RecordedSqlServerParser.h"
#include "tests/support/RecordedSqlServerState.h"
#include "tests/support/RecordedSqlServerTds.h"
#include "tests/support/RecordedSqlServerTdsStream.h"

namespace testsupport {

namespace {

using recorded::TdsWriter;

// Resolves the host to IPv4 and tries the first address found. The result is a connected
// descriptor that the caller must look after, or -1 on failure.
int connectTo(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) return -1;
  const int socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (socket >= 0 && ::connect(socket, found->ai_addr, found->ai_addrlen) != 0) {
    ::close(socket);
    ::freeaddrinfo(found);
    return -1;
  }
  ::freeaddrinfo(found);
  return socket;
}

// The table or view a batch asks sp_help about, when the batch is that one call.
std::optional<std::string> helpTarget(const std::string& text) {
  try {
    const auto statements = recorded::parseBatch(text);
    // A batch with further statements goes to the server whole, since a reply made here would lack
    // their results.
    if (statements.size() != 1) return std::nullopt;
    const auto* call = std::get_if<recorded::ExecuteProcedure>(&statements.front());
    if (call == nullptr || !recorded::sameName(call->name, "sp_help") || call->arguments.size() != 1)
      return std::nullopt;
    return recorded::objectNamed(call->arguments.front());
  } catch (const recorded::ServerError&) {
    return std::nullopt;  // not for the stand-in to read (a syntax the recorded parser lacks): the server answers it
  } catch (const std::exception&) {
    return std::nullopt;  // not for the stand-in to read: the server answers it
  }
}

// The database a batch of USE statements moves to.
std::optional<std::string> usedDatabase(const std::string& text) {
  try {
    std::optional<std::string> database;
    for (const auto& statement : recorded::parseBatch(text)) {
      // The last USE wins: "use A use B" gives B. Without any, the result is empty and the caller
      // keeps the database it had.
      if (const auto* use = std::get_if<recorded::UseDatabase>(&statement)) database = use->name;
    }
    return database;
  } catch (const recorded::ServerError&) {
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Quotes a name twice over, as a bracketed identifier inside a string literal, because object_id
// and ident_seed take the name as text. For example, a]b'c becomes N'[a]]b''c]'.
std::string nameLiteral(const std::string& name) {
  std::string quoted = "N'[";
  for (const char c : name) {
    if (c == ']')
      quoted += "]]";
    else if (c == '\'')
      quoted += "''";
    else
      quoted += c;
  }
  return quoted + "]'";
}

using Rows = std::vector<std::vector<ado::Variant>>;

Rows allRows(ado::provider::Session& session, const std::string& text) {
  auto results = session.execute(text, ado::adCmdText);
  Rows rows;
  std::vector<ado::Variant> row;
  while (results->fetch(row)) rows.push_back(row);
  return rows;
}

std::string textOf(const ado::Variant& value) {
  return value.isNull() ? std::string() : value.toText();
}

// The object as the stand-in's sp_help describes it, read from the catalogue views; nullopt when
// the database holds no table or view of that name.
std::optional<RecordedTable> describedObject(ado::provider::Session& session, const std::string& name) {
  const std::string object = "object_id(" + nameLiteral(name) + ")";
  // object_id gives null for an unknown name, which equals no object_id, so a missing object and
  // one of another type both come back as no rows.
  const Rows objects = allRows(
      session, "select o.name, o.type from sys.objects o where o.object_id = " + object + " and o.type in ('U', 'V')");
  if (objects.empty()) return std::nullopt;
  RecordedTable table;
  table.name = textOf(objects[0][0]);
  // The catalogue's type is a two-character column, so a view can read as "V" plus a blank; only
  // the first letter is compared.
  table.type = textOf(objects[0][1]).substr(0, 1) == "V" ? "VIEW" : "TABLE";
  const Rows columns =
      allRows(session,
              "select c.name, coalesce(type_name(c.system_type_id), type_name(c.user_type_id)), c.max_length, "
              "c.precision, c.scale, c.is_nullable, c.is_identity, object_definition(c.default_object_id), "
              "c.collation_name, ident_seed(" +
                  nameLiteral(name) + "), ident_incr(" + nameLiteral(name) +
                  ") from sys.columns c where c.object_id = " + object + " order by c.column_id");
  for (const auto& row : columns) {
    RecordedColumn column;
    column.system = {textOf(row[0]),
                     ado::lowerCase(textOf(row[1])),
                     static_cast<std::int32_t>(row[2].toInt64()),
                     static_cast<std::int32_t>(row[3].toInt64()),
                     static_cast<std::int32_t>(row[4].toInt64()),
                     row[5].toBool()};
    column.identity = row[6].toBool();
    // ident_seed and ident_incr describe the table and so repeat on each column's row; they are
    // taken only for the column that is the identity.
    if (column.identity && !row[9].isNull()) column.identitySeed = row[9].toInt64();
    if (column.identity && !row[10].isNull()) column.identityIncrement = row[10].toInt64();
    if (!row[7].isNull()) column.defaultText = textOf(row[7]);
    // Columns without a collation, such as numbers, give null here, which becomes an empty string.
    column.system.collation = textOf(row[8]);
    table.columns.push_back(std::move(column));
  }
  const Rows indexes =
      allRows(session,
              "select i.name, i.is_primary_key, i.is_unique, i.is_unique_constraint, c.name from sys.indexes i"
              " join sys.index_columns ic on ic.object_id = i.object_id and ic.index_id = i.index_id"
              " join sys.columns c on c.object_id = ic.object_id and c.column_id = ic.column_id where i.object_id = " +
                  object + " and ic.is_included_column = 0 order by i.index_id, ic.key_ordinal");
  for (const auto& row : indexes) {
    const std::string indexName = textOf(row[0]);
    // The query orders by index, so the rows of one index are adjacent and a change of name starts
    // a new entry. A key on (a, b) gives two rows but one entry, with columns a and b in key
    // order.
    if (table.indexes.empty() || table.indexes.back().name != indexName) {
      table.indexes.push_back(
          {indexName, row[1].toBool(), row[2].toBool(), row[1].toBool() || row[3].toBool(), {}, {}});
    }
    table.indexes.back().columns.push_back(textOf(row[4]));
  }
  return table;
}

void writeResults(TdsWriter& reply, const std::vector<recorded::ResultSet>& sets) {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    recorded::writeColumns(reply, sets[i].columns);
    for (const auto& row : sets[i].rows) recorded::writeRow(reply, sets[i].columns, row);
    // Every set but the last is marked as having more to follow, so the client reads on; with
    // three sets, the first two carry the flag.
    const bool more = i + 1 < sets.size();
    recorded::writeDone(reply, recorded::doneCount | (more ? recorded::doneMore : 0), sets[i].rows.size());
  }
}

}  // namespace

struct SpHelpStandIn::Listener {
  LiveMsSqlServer server;
  // Atomic because connection threads increment it while the test's thread reads it.
  std::atomic<int> answered{0};

  struct Link {
    int client = -1;
    int upstream = -1;
    std::mutex writing;  // replies to the client, from either direction
    std::string database;
    std::string catalogueDatabase;
    std::unique_ptr<ado::provider::Session> catalogue;
  };

  // Last, so that its threads end before what they use goes.
  std::optional<LoopbackListener> loopback;

  // A client without a way to the server is shut down at once, and closed with the listener.
  void accepted(int client) {
    const int upstream = connectTo(server.host, server.port);
    if (upstream < 0) {
      ::shutdown(client, SHUT_RDWR);
      return;
    }
    // Handed over before the threads start; the forwarding loops only shut sockets down and never
    // close them.
    loopback->adopt(upstream);
    auto link = std::make_shared<Link>();
    link->client = client;
    link->upstream = upstream;
    // Each lambda holds its own reference to the link, so it lives until the later of the two
    // threads has finished.
    loopback->spawn([this, link] { forwardRequests(*link); });
    loopback->spawn([link] { forwardReplies(*link); });
  }

  static void forwardReplies(Link& link) {
    std::uint8_t buffer[8192];
    for (;;) {
      const ssize_t got = ::recv(link.upstream, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      // Taken after the receive, not before: holding it while waiting for the server would block a
      // reply made here for as long as the server is silent.
      const std::lock_guard lock(link.writing);
      if (!recorded::sendAll(link.client, buffer, static_cast<std::size_t>(got))) break;
    }
    ::shutdown(link.client, SHUT_RDWR);
  }

  // Runs until the client closes or a send fails, then shuts down the upstream socket, which ends
  // the receive loop of the other thread. That loop does the same to the client socket, so either
  // side's end stops both.
  void forwardRequests(Link& link) {
    recorded::Message message;
    while (recorded::readMessage(link.client, message)) {
      if (message.type == recorded::Login7) {
        try {
          // Only reads the starting database. A login that cannot be read clears it and is still
          // forwarded, so the server decides on it.
          link.database = recorded::readLogin(message.payload).database;
        } catch (const std::exception&) {
          link.database.clear();
        }
      } else if (message.type == recorded::SqlBatch) {
        const std::size_t at = recorded::afterHeaders(message.payload);
        // The text has two bytes per character, so the bytes left after the headers are halved to
        // get its length.
        const std::string text = recorded::ucs2At(message.payload, at, (message.payload.size() - at) / 2);
        if (const auto object = helpTarget(text)) {
          TdsWriter reply = help(link, *object);
          const std::lock_guard lock(link.writing);
          if (!recorded::sendReply(link.client, reply.data())) break;
          // Skips the forwarding below, so the server never sees this batch and sends no second
          // reply to it.
          continue;
        }
        if (const auto database = usedDatabase(text)) link.database = *database;
      }
      // Sends the packets as they were received rather than rebuilding them from the payload.
      if (!recorded::sendAll(link.upstream, message.packets.data(), message.packets.size())) break;
    }
    ::shutdown(link.upstream, SHUT_RDWR);
    link.catalogue.reset();
  }

  static TdsWriter failure(const std::string& message) {
    TdsWriter reply;
    recorded::writeMessage(reply, 50000, 16, message);
    recorded::writeDone(reply, recorded::doneError);
    return reply;
  }

  TdsWriter help(Link& link, const std::string& object) {
    TdsWriter reply;
    const std::string database = link.database.empty() ? "master" : link.database;
    try {
      // The session is kept between calls and replaced when the client has moved to another
      // database: after "use B", a session opened on A would look up names in A.
      if (!link.catalogue || link.catalogueDatabase != database) {
        link.catalogue = odbc::makeMsSqlProvider({})->open(
            ado::ConnectionProperties::parse(liveMsSqlConnectionString(server, database)));
        // Set only once the open has succeeded, so an exception leaves the earlier session paired
        // with its own database name.
        link.catalogueDatabase = database;
      }
      const auto table = describedObject(*link.catalogue, object);
      if (!table) {
        recorded::writeMessage(reply, 15009, 16,
                               "The object '" + object + "' does not exist in database '" + database +
                                   "' or is invalid for this operation.");
        recorded::writeDone(reply, recorded::doneError);
        return reply;
      }
      writeResults(reply, recorded::helpResults(RecordedDatabase{database, {*table}}, *table));
      // Counts described objects; the error replies leave it as it is.
      ++answered;
    } catch (const std::exception& error) {
      // Drops any tokens already written, so the client gets the error alone and not half a result
      // set before it.
      reply.clear();
      recorded::writeMessage(reply, 50000, 16,
                             std::string("The sp_help stand-in cannot describe the object: ") + error.what());
      recorded::writeDone(reply, recorded::doneError);
    }
    return reply;
  }
};

SpHelpStandIn::SpHelpStandIn(LiveMsSqlServer server) : listener_(std::make_unique<Listener>()) {
  // Must be set before the listener exists, since an accepted client makes its callback read the
  // host and port at once.
  listener_->server = std::move(server);
  listener_->loopback.emplace("the sp_help stand-in",
                              [listener = listener_.get()](int client) { listener->accepted(client); });
}

SpHelpStandIn::~SpHelpStandIn() = default;

int SpHelpStandIn::port() const noexcept {
  return listener_->loopback->port();
}

std::string SpHelpStandIn::connectionString(std::string_view database) const {
  // Works on a copy, so the stored host and port still lead upstream; the other settings carry
  // over unchanged.
  LiveMsSqlServer here = listener_->server;
  here.host = "127.0.0.1";
  here.port = port();
  return liveMsSqlConnectionString(here, database);
}

int SpHelpStandIn::answered() const {
  return listener_->answered;
}

}  // namespace testsupport
