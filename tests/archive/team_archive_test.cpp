// The team archive against a real PostgreSQL server that the test command started (a ctest
// fixture, tests/archive/team_server.sh): push and pull between two local archives, pushes that
// meet, a server stopped in the middle of a push, roles that may only read, connections refused,
// and labels changed on both sides.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "archive/team/pq_connection.h"
#include "archive/team/team_archive.h"
#include "archive/team/team_schema.h"
#include "samples/sample_logs.h"
#include "support/scratch_folder.h"

namespace klxr::archive {
namespace {

using Clock = std::chrono::system_clock;

// The folder of a server team_server.sh started (its socket is there); empty when there is none.
std::string ServerFolder(const char* stateVariable = "KLXR_TEAM_TEST_SERVER") {
  const char* state = std::getenv(stateVariable);
  std::ifstream in(state != nullptr ? state : "");
  std::string folder;
  std::getline(in, folder);
  return folder;
}

int Script(const std::string& action, const std::string& state) {
  return std::system(("bash " KLXR_TEAM_SERVER_SCRIPT " " + action + " " + state).c_str());
}

SurveyFacts FactsAt(std::time_t time, std::string site = "") {
  SurveyFacts facts;
  facts.seen = Clock::from_time_t(time);
  facts.adapterSerial = "QV104512";
  facts.meterVersion = "V2.31";
  facts.site = std::move(site);
  return facts;
}

class TeamArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.empty()) {
      GTEST_SKIP() << "no PostgreSQL server for the team archive's tests (team_server.sh says why)";
    }
    PqConnection admin;
    ASSERT_EQ(admin.Connect(ConnectionAs("klxr_admin", "postgres")), "");
    ASSERT_TRUE(admin.Execute("CREATE DATABASE " + database_).Ok());
    auto team = TeamArchive::Initialize(ConnectionAs("klxr_admin"));
    ASSERT_TRUE(team.Ok()) << team.Problem();
  }

  std::string ConnectionAs(const std::string& role, const std::string& database = "") const {
    return "host=" + server_ + " user=" + role +
           " dbname=" + (database.empty() ? database_ : database);
  }
  std::unique_ptr<TeamArchive> Team(const std::string& role = "writer") {
    auto team = TeamArchive::Open(ConnectionAs(role));
    EXPECT_TRUE(team.Ok()) << team.Problem();
    return team ? std::move(team).Value() : nullptr;
  }
  std::unique_ptr<SurveyArchive> Local(const std::string& name) {
    auto local = SurveyArchive::Open(folder_.PathOf(name));
    EXPECT_TRUE(local.Ok()) << local.Problem();
    return local ? std::move(local).Value() : nullptr;
  }
  // A local archive with surveys of these record counts, a day apart.
  std::unique_ptr<SurveyArchive> LocalWith(const std::string& name, std::vector<int> counts) {
    auto local = Local(name);
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const auto stored =
          local->Store(samples::MakeRealisticLog(counts[i], 70 + i),
                       FactsAt(1700000000 + 86400 * i, "site " + std::to_string(i)));
      EXPECT_TRUE(stored.Ok()) << stored.Problem();
    }
    return local;
  }
  // One number the server answers, as the administrator.
  std::int64_t Count(const std::string& sql) {
    PqConnection admin;
    EXPECT_EQ(admin.Connect(ConnectionAs("klxr_admin")), "");
    const PqResult result = admin.Execute(sql);
    EXPECT_TRUE(result.Ok()) << result.Problem();
    return result.Ok() && result.Rows() == 1 ? result.Integer(0, 0) : -1;
  }

  std::string server_ = ServerFolder();
  std::string database_ = "team_" + std::to_string(std::random_device{}() % 1000000000);
  testing::ScratchFolder folder_;
};

TEST_F(TeamArchiveTest, PushThenPullGivesTheSameSurveysInASecondArchive) {
  auto first = LocalWith("first.sqlite", {1568, 40, 1});
  ASSERT_TRUE(first->Label(first->List().Value()[1].id, "Hill farm", "mast on the barn").Ok());
  auto team = Team();
  const auto pushed = team->Push(*first, {}, {});
  ASSERT_TRUE(pushed.Ok()) << pushed.Problem();
  EXPECT_EQ(pushed.Value().moved, 3);
  EXPECT_EQ(Count("SELECT count(*) FROM records"), 1568 + 40 + 1);
  EXPECT_EQ(Count("SELECT count(*) FROM surveys WHERE pushed_by = 'writer' AND pushed_from <> ''"),
            3);

  auto second = Local("second.sqlite");
  const auto pulled = team->Pull(*second, {}, {});
  ASSERT_TRUE(pulled.Ok()) << pulled.Problem();
  EXPECT_EQ(pulled.Value().moved, 3);
  const auto mine = first->List().Value();
  const auto theirs = second->List().Value();
  ASSERT_EQ(theirs.size(), mine.size());
  for (std::size_t i = 0; i < mine.size(); ++i) {
    SurveySummary expected = mine[i];
    expected.id = theirs[i].id;
    EXPECT_EQ(theirs[i].sha256, expected.sha256);
    EXPECT_EQ(theirs[i].readUtc, expected.readUtc);
    EXPECT_EQ(theirs[i].timeZone, expected.timeZone);
    EXPECT_EQ(theirs[i].meterVersion, expected.meterVersion);
    EXPECT_EQ(theirs[i].site, expected.site);
    EXPECT_EQ(theirs[i].note, expected.note);
    EXPECT_EQ(theirs[i].labelChangedUtc, expected.labelChangedUtc);
    EXPECT_EQ(theirs[i].recordCount, expected.recordCount);
    EXPECT_EQ(second->Image(theirs[i].id).Value().bytes, first->Image(mine[i].id).Value().bytes);
  }
  // The records as the server keeps them in typed columns, and as the second archive has them.
  for (const std::string channel : {"21", "CH32", "S05", "690MHz"}) {
    const auto local = first->ChannelHistory(channel).Value();
    const auto pulledBack = second->ChannelHistory(channel).Value();
    const auto onServer = team->ChannelHistory(channel, "").Value();
    ASSERT_EQ(onServer.size(), local.size()) << channel;
    ASSERT_EQ(pulledBack.size(), local.size()) << channel;
    for (std::size_t i = 0; i < local.size(); ++i) {
      EXPECT_EQ(onServer[i].values, local[i].values) << channel;
      EXPECT_EQ(pulledBack[i].values, local[i].values) << channel;
    }
  }
}

TEST_F(TeamArchiveTest, PushingAndPullingAgainMovesNothing) {
  auto local = LocalWith("local.sqlite", {30, 20});
  auto team = Team();
  ASSERT_EQ(team->Push(*local, {}, {}).Value().moved, 2);
  const auto again = team->Push(*local, {}, {});
  ASSERT_TRUE(again.Ok()) << again.Problem();
  EXPECT_EQ(again.Value().moved, 0);
  EXPECT_EQ(again.Value().alreadyThere, 2);
  const auto pulled = team->Pull(*local, {}, {});
  EXPECT_EQ(pulled.Value().moved, 0);
  EXPECT_EQ(local->List().Value().size(), 2u);
  EXPECT_EQ(Count("SELECT count(*) FROM surveys"), 2);
}

TEST_F(TeamArchiveTest, PushingChosenSurveysAndPullingBySiteAndDate) {
  auto local = LocalWith("local.sqlite", {5, 6, 7, 8});
  const auto surveys = local->List().Value();  // newest first: site 3, 2, 1, 0
  auto team = Team();
  ASSERT_EQ(team->Push(*local, {surveys[0].id, surveys[3].id}, {}).Value().moved, 2);
  ASSERT_EQ(team->Push(*local, {}, {}).Value().moved, 2);
  // Surveys 0 to 3 were read on the 14th to the 17th of November 2023.
  const struct {
    TeamFilter filter;
    std::size_t pulled;
  } cases[] = {
      {{"site 2", ""}, 1},
      {{"", "2023-11-16"}, 2},
      {{"site 0", "2023-11-16"}, 0},
      {{"nowhere", ""}, 0},
      {{}, 4},
  };
  for (const auto& test : cases) {
    auto other = Local("other-" + test.filter.site + test.filter.since + ".sqlite");
    const auto pulled = team->Pull(*other, test.filter, {});
    ASSERT_TRUE(pulled.Ok()) << pulled.Problem();
    EXPECT_EQ(other->List().Value().size(), test.pulled) << test.filter.site << test.filter.since;
  }
}

TEST_F(TeamArchiveTest, TwoPushersOfTheSameSurveysAtOnceGiveOneRowEach) {
  auto one = LocalWith("one.sqlite", {1568, 1568, 1568, 1568});
  auto two = LocalWith("two.sqlite", {1568, 1568, 1568, 1568});
  auto teamOne = Team();
  auto teamTwo = Team();
  auto first = std::async(std::launch::async, [&] { return teamOne->Push(*one, {}, {}); });
  auto second = std::async(std::launch::async, [&] { return teamTwo->Push(*two, {}, {}); });
  const auto a = first.get();
  const auto b = second.get();
  ASSERT_TRUE(a.Ok()) << a.Problem();
  ASSERT_TRUE(b.Ok()) << b.Problem();
  EXPECT_EQ(a.Value().moved + b.Value().moved, 4);
  EXPECT_EQ(a.Value().alreadyThere + b.Value().alreadyThere, 4);
  EXPECT_EQ(Count("SELECT count(*) FROM surveys"), 4);
  EXPECT_EQ(Count("SELECT count(*) FROM records"), 4 * 1568);
}

TEST_F(TeamArchiveTest, AProgressFunctionStopsThePushBetweenSurveys) {
  auto local = LocalWith("local.sqlite", {10, 10, 10, 10});
  auto team = Team();
  std::vector<int> seen;
  const auto pushed = team->Push(*local, {}, [&](int done, int total) {
    seen.push_back(done * 10 + total);
    return done < 2;
  });
  ASSERT_TRUE(pushed.Ok()) << pushed.Problem();
  EXPECT_TRUE(pushed.Value().stopped);
  EXPECT_EQ(pushed.Value().moved, 2);
  EXPECT_EQ(seen, (std::vector<int>{4, 14, 24}));
  EXPECT_EQ(Count("SELECT count(*) FROM surveys"), 2);
}

TEST_F(TeamArchiveTest, ARoleThatMayOnlyReadPullsButIsRefusedPushes) {
  auto local = LocalWith("local.sqlite", {12});
  ASSERT_TRUE(Team()->Push(*local, {}, {}).Ok());
  auto readerLocal = LocalWith("reader.sqlite", {13});
  auto reader = Team("reader");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Pull(*readerLocal, {}, {}).Value().moved, 1);
  EXPECT_EQ(reader->List({}).Value().size(), 1u);
  const auto pushed = reader->Push(*readerLocal, {}, {});
  ASSERT_FALSE(pushed.Ok());
  EXPECT_EQ(pushed.Problem(),
            "the team archive lets the role 'reader' read but not push: ask the archive's "
            "keeper for a role in klxr_team_writers");
  EXPECT_EQ(Count("SELECT count(*) FROM surveys"), 1);
}

TEST_F(TeamArchiveTest, ARoleThatMayWriteCannotDeleteOrChangeSurveys) {
  auto local = LocalWith("local.sqlite", {12});
  ASSERT_TRUE(Team("klxr_admin")->Push(*local, {}, {}).Ok());
  PqConnection writer;
  ASSERT_EQ(writer.Connect(ConnectionAs("writer")), "");
  for (const char* sql : {"DELETE FROM surveys", "DELETE FROM records", "TRUNCATE surveys CASCADE",
                          "UPDATE surveys SET image = ''", "UPDATE records SET level_dbuv = 0",
                          "UPDATE surveys SET pushed_by = 'writer'", "DELETE FROM label_history"}) {
    const PqResult result = writer.Execute(sql);
    EXPECT_FALSE(result.Ok()) << sql;
    EXPECT_EQ(result.SqlState(), "42501") << sql;
  }
  EXPECT_EQ(Count("SELECT count(*) FROM records"), 12);
}

TEST_F(TeamArchiveTest, ConnectionsThatCannotBeMadeSayWhy) {
  const std::string wrongPassword = folder_.PathOf("pgpass");
  std::ofstream(wrongPassword) << "*:*:*:installer_pw:wrong horse\n";
  std::filesystem::permissions(
      wrongPassword, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string rightPassword = folder_.PathOf("pgpass-right");
  std::ofstream(rightPassword) << "*:*:*:installer_pw:right horse\n";
  std::filesystem::permissions(
      rightPassword, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const struct {
    std::string connection;
    const char* says;  // empty: connects
  } cases[] = {
      {ConnectionAs("installer_pw") + " passfile=" + wrongPassword,
       "password authentication failed for user \"installer_pw\""},
      {ConnectionAs("installer_pw") + " passfile=" + rightPassword, ""},
      {"host=" + folder_.PathOf("nowhere") + " dbname=" + database_, "cannot connect"},
      {ConnectionAs("writer") + " password=secret", "holds a password"},
      {"postgresql://writer:secret@localhost/" + database_, "holds a password"},
      {"host=" + server_ + " user=writer dbname=postgres", "run 'klxr-log-cli history team init'"},
      {"host=" + server_ + " nonsense", "connection string is not valid"},
  };
  for (const auto& test : cases) {
    const auto team = TeamArchive::Open(test.connection);
    if (std::string(test.says).empty()) {
      EXPECT_TRUE(team.Ok()) << test.connection << ": " << team.Problem();
    } else {
      ASSERT_FALSE(team.Ok()) << test.connection;
      EXPECT_NE(team.Problem().find(test.says), std::string::npos) << team.Problem();
    }
  }
}

// The command-line tool against servers that cannot be reached or refuse it: a clear message, exit
// status 1, and the local archive's file byte for byte as it was.
TEST_F(TeamArchiveTest, TheToolLeavesTheLocalArchiveAloneWhenTheServerFails) {
  const std::string archiveFile = folder_.PathOf("local.sqlite");
  LocalWith("local.sqlite", {15, 16});
  const std::string passfile = folder_.PathOf("pgpass");
  std::ofstream(passfile) << "*:*:*:installer_pw:wrong horse\n";
  std::filesystem::permissions(
      passfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto bytes = [&] {
    std::ifstream in(archiveFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = bytes();
  const struct {
    const char* command;
    std::string connection;
    const char* says;
  } cases[] = {
      {"push", ConnectionAs("installer_pw") + " passfile=" + passfile,
       "password authentication failed"},
      {"pull", ConnectionAs("installer_pw") + " passfile=" + passfile,
       "password authentication failed"},
      {"pull", "host=" + folder_.PathOf("gone") + " connect_timeout=2", "cannot connect"},
      {"push", ConnectionAs("reader"), "read but not push"},
      {"push", ConnectionAs("writer") + " password=x", "holds a password"},
      {"pull", "", "no team archive is named"},
  };
  for (const auto& test : cases) {
    const std::string err = folder_.PathOf("err.txt");
    const std::string command = "KLXR_ARCHIVE='" + archiveFile + "' KLXR_TEAM_ARCHIVE='" +
                                test.connection + "' " KLXR_CLI_PATH " history " + test.command +
                                " >'" + folder_.PathOf("out.txt") + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WEXITSTATUS(status), 1) << test.connection;
    EXPECT_NE(said.find(test.says), std::string::npos) << said;
    EXPECT_EQ(bytes(), before) << test.connection;
  }
}

// Labels: the local one and the team's, each with its time; the later one wins on both sides
// after a push and a pull, and the one it replaced is kept in that side's label history.
TEST_F(TeamArchiveTest, LabelsChangedOnBothSidesKeepTheLaterChange) {
  const struct {
    const char* name;
    const char* localTime;
    const char* teamTime;
    bool localWins;
  } cases[] = {
      {"local later", "2024-05-01T10:00:00.002Z", "2024-05-01T10:00:00.001Z", true},
      {"team later", "2024-05-01T10:00:00.000Z", "2024-05-02T09:00:00.000Z", false},
      {"never labelled here", "", "2024-05-02T09:00:00.000Z", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    auto local = Local(std::string(test.name) + ".sqlite");
    const auto stored =
        local->Store(samples::MakeRealisticLog(9, std::rand()), FactsAt(1700000000));
    auto team = Team();
    ASSERT_TRUE(team->Push(*local, {}, {}).Ok());
    const SurveyId teamId = team->List({}).Value().front().survey.id;
    // Each side changes the label at its time.
    SurveySummary localLabel;
    localLabel.site = "local site";
    localLabel.note = "local note";
    localLabel.labelChangedUtc = test.localTime;
    ASSERT_TRUE(local->ReplaceLabel(stored.Value().id, localLabel, "test").Ok());
    ASSERT_EQ(Count("WITH c AS (UPDATE surveys SET site = 'team site', note = 'team note', "
                    "label_changed_utc = '" +
                    std::string(test.teamTime) + "' WHERE id = " + std::to_string(teamId) +
                    " RETURNING 1) SELECT count(*) FROM c"),
              1);
    ASSERT_TRUE(team->Push(*local, {}, {}).Ok());
    ASSERT_TRUE(team->Pull(*local, {}, {}).Ok());
    const std::string winner = test.localWins ? "local" : "team";
    const std::string loser = test.localWins ? "team" : "local";
    const SurveySummary here = local->Find(std::to_string(stored.Value().id)).Value();
    const SurveySummary there = team->Find(std::to_string(teamId)).Value().survey;
    EXPECT_EQ(here.site, winner + " site");
    EXPECT_EQ(there.site, winner + " site");
    EXPECT_EQ(there.note, winner + " note");
    EXPECT_EQ(here.labelChangedUtc, there.labelChangedUtc);
    const auto kept = test.localWins ? team->LabelHistory(teamId).Value()
                                     : local->LabelHistory(stored.Value().id).Value();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().site, loser + " site");
    EXPECT_EQ(kept.back().note, loser + " note");
  }
}

TEST_F(TeamArchiveTest, InitAgainAndAtOnceLeavesOneSchema) {
  auto first = std::async(std::launch::async,
                          [&] { return TeamArchive::Initialize(ConnectionAs("klxr_admin")).Ok(); });
  auto second = std::async(
      std::launch::async, [&] { return TeamArchive::Initialize(ConnectionAs("klxr_admin")).Ok(); });
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  EXPECT_EQ(Count("SELECT version FROM schema_version"), TeamArchiveMigrations().back().version);
}

// The server stops (as in a crash) while a push is inside a survey's transaction: no survey is left
// without its records, and the next push sends the rest. A server of its own, since it is stopped.
TEST(TeamArchiveCrashTest, AServerStoppedInTheMiddleOfAPushLeavesNoHalfSurvey) {
  if (ServerFolder().empty()) {
    GTEST_SKIP() << "no PostgreSQL server for the team archive's tests (team_server.sh says why)";
  }
  testing::ScratchFolder folder;
  const std::string state = folder.PathOf("server");
  ASSERT_EQ(Script("start", state), 0);
  std::ifstream in(state);
  std::string server;
  std::getline(in, server);
  ASSERT_FALSE(server.empty());
  const std::string admin = "host=" + server + " user=klxr_admin dbname=postgres";
  ASSERT_TRUE(TeamArchive::Initialize(admin).Ok());
  auto local = std::move(SurveyArchive::Open(folder.PathOf("local.sqlite"))).Value();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    ASSERT_TRUE(
        local->Store(samples::MakeRealisticLog(1568, seed), FactsAt(1700000000 + seed)).Ok());
  }
  const SurveyId newest = local->List().Value().front().id;
  auto team = std::move(TeamArchive::Open(admin)).Value();
  ASSERT_EQ(team->Push(*local, {newest}, {}).Value().moved, 1);
  // Another session holds the records table: the next push stops inside its first transaction.
  PqConnection holder;
  ASSERT_EQ(holder.Connect(admin), "");
  ASSERT_TRUE(holder.Execute("BEGIN; LOCK TABLE records IN EXCLUSIVE MODE").Ok());
  auto pushing = std::async(std::launch::async, [&] { return team->Push(*local, {}, {}); });
  PqConnection watcher;
  ASSERT_EQ(watcher.Connect(admin), "");
  bool inside = false;
  for (int tries = 0; tries < 500 && !inside; ++tries) {
    const PqResult waiting = watcher.Execute(
        "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND query LIKE "
        "'COPY records%'");
    inside = waiting.Ok() && waiting.Integer(0, 0) == 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(inside) << "the push never reached its records";
  ASSERT_EQ(Script("halt", state), 0);
  const auto stopped = pushing.get();
  EXPECT_FALSE(stopped.Ok());
  EXPECT_NE(stopped.Problem().find("team archive"), std::string::npos) << stopped.Problem();
  ASSERT_EQ(Script("resume", state), 0);
  auto again = std::move(TeamArchive::Open(admin)).Value();
  const auto checkHalf = [&] {
    PqConnection check;
    EXPECT_EQ(check.Connect(admin), "");
    return check
        .Execute(
            "SELECT count(*) FROM surveys s WHERE record_count <> "
            "(SELECT count(*) FROM records r WHERE r.survey_id = s.id)")
        .Integer(0, 0);
  };
  EXPECT_EQ(checkHalf(), 0);
  EXPECT_EQ(again->List({}).Value().size(), 1u);
  const auto completed = again->Push(*local, {}, {});
  ASSERT_TRUE(completed.Ok()) << completed.Problem();
  EXPECT_EQ(completed.Value().moved, 3);
  EXPECT_EQ(again->List({}).Value().size(), 4u);
  EXPECT_EQ(checkHalf(), 0);
  Script("stop", state);
}

}  // namespace
}  // namespace klxr::archive
