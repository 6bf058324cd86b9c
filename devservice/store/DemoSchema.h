#pragma once

namespace devservice {

class DemoSql;

// The newest version of the demo database's tables that this build makes and reads. A database
// keeps the version of its tables in PRAGMA user_version (0: made before versions were kept, its
// tables made lazily, perhaps only some of them).
inline constexpr int kDemoSchemaVersion = 3;

// The statements that bring a database of the version before `version` to `version`
// (1..kDemoSchemaVersion), setting its user_version last. Opening a database runs the steps above
// its version, in order, in one transaction.
const DemoSql& demoSchemaStep(int version);

}  // namespace devservice
