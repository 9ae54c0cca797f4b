#pragma once
// Loads the shop settings of the single SDept row into their globals (once per start).
// An empty SDept gives empty texts and false switches. Throws DbError when the read fails.
void FindDept();
