#pragma once
// The MySQL (and MariaDB) side: connections and catalogue, and the transfer into MS SQL Server.
#include "engine/ColumnInfo.h"
#include "engine/DatabaseObject.h"
#include "engine/Util.h"
#include "platform/ado/Catalog.h"

namespace engine {

class MySqlDatabase : public DatabaseObject {
 public:
  explicit MySqlDatabase(Host& host);

  // MySQL has no integrated-security log-on: both fail with ado::Error 11 "Invalid Property Access".
  bool WinNTAuthentication() const override;
  void setWinNTAuthentication(bool value) override;

  std::optional<ado::Connection> OpenConnection(bool WithDbName) override;
  std::optional<NameList> GetDatabases() override;
  bool CreateDatabase(const std::string& Name) override;
  std::optional<NameList> GetTablesFromDatabase() override;
  void TransferToDest(IDatabase& Dest, const NameList& colSrcTables) override;

  using DatabaseObject::CopyTableContent;

 private:
  enum class Next { NextTable, SkipStep, RowStep };

  void dropPass(ado::Connection& conDest, const NameList& colSrcTables);
  void tablePass(const ado::Catalog& catalog, ado::Connection& conSrc, ado::Connection& conDest,
                 const NameList& colSrcTables);
  void relationshipsPass(const ado::Catalog& catalog, ado::Connection& conSrc, ado::Connection& conDest,
                         const NameList& colSrcTables);
  // The catalogue's table of a listed name; reports a missing one and gives nullptr.
  const ado::Table* sourceTable(const ado::Catalog& catalog, const std::string& name);
  // What a failure inside the drop or table pass is reported as, and where the pass goes on.
  Next transferFailure(const ado::Error& failure, bool onDestination, bool inTablePass, const std::string& name);

  // The "Create Table" statement of a table, filling ColumnInfoList on the way.
  std::string createTableStatement(const ado::Table& tabSrc, ado::Connection& conSrc, bool& blnHasIdentityColumn);
  void AddPrimaryKeyConstraint(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest);
  void CopyTableContent(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                        bool blnHasIdentityColumn);
  void AddRelationships(ado::Connection& conSrc, const ado::Table& tabSrc, ado::Connection& conDest);

  Util TextUtil;
  ColumnInfoList columnInfoList_;
};

}  // namespace engine
