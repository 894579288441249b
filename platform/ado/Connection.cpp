/*
 * Opens and closes a session and runs commands on it, with all state in one ConnectionState that
 * copies of a Connection share. Provider work goes through ConnectionState::call, so a failure
 * fills Errors before the exception travels on. Results come back wrapped in a Recordset tied to
 * the same state.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "platform/ado/RecordsetState.h"

namespace ado {

namespace detail {

// Runs when the last shared owner lets go, so a connection never closed by hand still ends its
// session here.
ConnectionState::~ConnectionState() {
  close();
}

provider::Session& ConnectionState::openSession() {
  if (!session) throwConnectionClosed();
  return *session;
}

// The loop ends only because each record set takes itself out of openRecordsets as it closes. On a
// closed connection both steps find nothing to do.
void ConnectionState::close() noexcept {
  // The record sets go first: their results and writers read through the session.
  while (!openRecordsets.empty()) openRecordsets.back()->close();
  session.reset();
}

}  // namespace detail

namespace {

Recordset recordsetOn(const std::shared_ptr<detail::ConnectionState>& connection,
                      std::unique_ptr<provider::ResultStream> results) {
  auto state = std::make_unique<detail::RecordsetState>();
  state->cursorLocation = connection->cursorLocation;
  state->openResults(connection, std::move(results));
  return Recordset(std::move(state));
}

}  // namespace

Connection::Connection() : state_(std::make_shared<detail::ConnectionState>()) {}

void Connection::setConnectionString(std::string connectionString) {
  // The string is fixed while a session is open, so it keeps describing that session.
  if (state_->session) detail::throwObjectOpen();
  state_->connectionString = std::move(connectionString);
}
const std::string& Connection::ConnectionString() const {
  return state_->connectionString;
}
void Connection::setCursorLocation(CursorLocationEnum location) {
  state_->cursorLocation = location;
}
CursorLocationEnum Connection::CursorLocation() const {
  return state_->cursorLocation;
}

void Connection::Open() {
  if (state_->session) detail::throwObjectOpen();
  // Parsing and the provider lookup run inside call too, so an unreadable string or unknown
  // provider also replaces Errors. session is assigned only once open has returned, so a failed
  // attempt leaves the connection closed.
  state_->call([&] {
    const auto properties = ConnectionProperties::parse(state_->connectionString);
    const auto provider = provider::ProviderRegistry::instance().find(properties);
    state_->session = provider->open(properties);
  });
}

bool Connection::IsOpen() const noexcept {
  return state_->session != nullptr;
}

void Connection::Close() {
  state_->close();
}

Recordset Connection::Execute(const std::string& commandText, CommandTypeEnum options) {
  // Checked outside call: a closed connection throws here and leaves Errors as it was.
  auto& session = state_->openSession();
  return recordsetOn(state_, state_->call([&] { return session.execute(commandText, options); }));
}

Recordset Connection::OpenSchema(SchemaEnum schema, const std::vector<Variant>& restrictions) {
  // The closed check comes first, so a closed connection reports that even for an unsupported
  // schema.
  auto& session = state_->openSession();
  if (schema != adSchemaColumns)
    throw Error(errc::NotSupported, "ADODB.Connection",
                "Object or provider is not capable of performing requested operation.");
  return recordsetOn(state_, state_->call([&] { return session.columnsSchema(restrictions); }));
}

const ErrorList& Connection::Errors() const {
  return state_->errors;
}

}  // namespace ado
