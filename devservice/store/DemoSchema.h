#pragma once

namespace devservice {

class DemoSql;

// The newest version of the demo database's tables that this build makes and reads. A database
// keeps the version of its tables in PRAGMA user_version (0: made before versions were kept, its
// tables made lazily, perhaps only some of them).
inline constexpr int kDemoSchemaVersion = 7;

// The demo's mark in PRAGMA application_id ("ORVL"), set by the step of version 4: a file at this
// version without it is another program's, told apart before anything of it changes.
inline constexpr int kDemoApplicationId = 0x4F52564C;

// The statements that bring a database of the version before `version` to `version`
// (1..kDemoSchemaVersion), setting its user_version last. Opening a database runs the steps above
// its version, in order, in one transaction.
const DemoSql& demoSchemaStep(int version);

}  // namespace devservice
