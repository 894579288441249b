/*
 * Gives the ADO constants fixed numeric values for data types, record set options and schema
 * rules. The enums are unscoped, so code in this namespace uses the names unqualified.
 */
#pragma once
// ADO's enumerations, with ADO's names and numbers.
#include <cstdint>

namespace ado {

enum DataTypeEnum : std::int32_t {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adVariant = 12,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarNumeric = 139,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

enum CursorLocationEnum : std::int32_t { adUseServer = 2, adUseClient = 3 };
// Recordset::Open accepts this value but does not use it.
enum CursorTypeEnum : std::int32_t { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
// With adCmdTable, any value other than adLockReadOnly opens the table for adding rows.
enum LockTypeEnum : std::int32_t {
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
// Recordset::Open turns a read-only adCmdTable into a select sent as adCmdText; other values reach
// the session unchanged.
enum CommandTypeEnum : std::int32_t {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8
};
enum SchemaEnum : std::int32_t { adSchemaColumns = 4 };
// Its type alone selects the setFilter overload that removes the filter.
enum FilterGroupEnum : std::int32_t { adFilterNone = 0 };

// ADOX
enum ColumnAttributesEnum : std::int32_t { adColFixed = 1, adColNullable = 2 };
enum KeyTypeEnum : std::int32_t { adKeyPrimary = 1, adKeyForeign = 2, adKeyUnique = 3 };
enum RuleEnum : std::int32_t { adRINone = 0, adRICascade = 1, adRISetNull = 2, adRISetDefault = 3 };

}  // namespace ado
