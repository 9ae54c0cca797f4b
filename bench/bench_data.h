#pragma once
// What the benchmarks share: the generated shop they run on (make_shop), a timed loop, and
// the line each program prints per operation with its ratio to the limit it is compared with.
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace benchmark {
class State;
}

namespace BenchData {

// The folder of the generated shop (make_shop --out): $HL_SHOP, else shop5 beside the
// benchmark program.
QString shopFolder();

// The server database holding the shop (load_shop): $HL_SHOP_PG, a connection string
// "host=... port=... dbname=... user=..."; empty: the benchmarks run on the file.
QString shopServer();
// The shop, for the programs' summaries: its folder or its server database.
QString shopDescription();

// Copies the shop's Data/db.edb afresh into <program folder>/bench-data/<name>/ (on the
// server: the shop's database afresh into the database <shop>_<name>, the folder holding
// only the program's other files), opens the copy as the program opens its database, loads the shop settings and signs in as the
// administrator on the day after the shop's last working date. False with a message when
// the shop is missing or cannot be opened.
bool openShop(const QString &name, QString *message);

// The program folder of the copy openShop made.
QString shopCopyFolder(const QString &name);

// Mean time of one step in ms: wall clock, and the CPU time of this process (on a shared
// machine the wall clock waits for the processor; the CPU time does not). On a server on
// the same machine the CPU time adds the server process's, which does the work SQLite does
// inside this process on the file; serverCpu is that share.
struct Mean
{
    double wall = 0;
    double cpu = 0;
    double serverCpu = 0;
};

// On the server, also count the server processes that serve a step's other connections
// and end with it (the consistency check reads on several): the time of every process the
// server ended meanwhile, so other work on the same server counts too. Off by default.
void countEndedServerProcesses(bool on);

// Runs `step` once per benchmark iteration, timed by hand (for UseManualTime), after
// `prepare` which is not timed. A DbError, or a non-empty text returned by `step`, skips
// the benchmark with that text. Sets the "lines" counter when `lines` > 0 and the "cpu_ms"
// counter; returns the means, 0 when no iteration ran.
Mean timeSteps(benchmark::State &state, int lines, const std::function<void()> &prepare,
               const std::function<QString()> &step);

// One line of a program's summary: the operation's mean, the limit it is compared with
// (measured in the same run; empty name: none) and its goal in ms (0: none), with the
// ratios of wall and CPU time.
void printRow(const QString &operation, const Mean &ms, const QString &limit, const Mean &limitMs, double goalMs);

// A write a save leaves: the statement with its values.
struct Write
{
    QString statement;
    QVariantList values;
};

// Records the statements an action writes, with the values it binds, as they run (reads
// and the transaction's own statements left out). Engine-neutral: it watches the
// program's one statement runner, not the database.
class WriteRecorder
{
public:
    explicit WriteRecorder(std::vector<Write> *out);
    ~WriteRecorder();
    WriteRecorder(const WriteRecorder &) = delete;
    WriteRecorder &operator=(const WriteRecorder &) = delete;
};

// Plays the writes with their values in one bare transaction (the limit of a save), sent as
// a save sends its writes (Sql::write: on the server several to a round trip).
void playInOneTransaction(const std::vector<Write> &writes);

} // namespace BenchData
