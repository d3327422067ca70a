// The lobby start: the command line's connection file, its settings and the connection made.

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/command_line.h"
#include "net_world.h"
#include "platform/net/lobby.h"

using namespace dp;
using namespace nettest;

namespace {

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and the file
// closed before the path is returned. A second call with the same name replaces the content.
std::string WriteFile(const std::string& name, const std::string& text) {
  std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

class NetDpLobby : public testing::Test {
 protected:
  // The connection file setting outlives a lobby object, so it is cleared here; otherwise a later
  // test in the same process would start out lobbied.
  void TearDown() override { SetLobbyConnectionFile(nullptr); }
};

TEST_F(NetDpLobby, WithoutAConnectionFileTheGameIsNotLobbied) {
  std::unique_ptr<DirectPlayLobby> lobby;
  ASSERT_EQ(DirectPlayLobbyCreate(TestSettings(), &lobby), DP_OK);
  Connection c;
  EXPECT_EQ(lobby->GetConnectionSettings(0, &c), DPERR_NOTLOBBIED);
  std::unique_ptr<DirectPlay> object;
  EXPECT_EQ(lobby->Connect(0, &object), DPERR_NOTLOBBIED);
}

TEST_F(NetDpLobby, TheCommandLineNamesTheFileItsLinesFillTheConnection) {
  std::string path = WriteFile("lobby_ok.txt",
                               "# a lobby start\naction=join\naddress=127.0.0.1:2500\n"
                               "session=Big Game\nmaxplayers=12\nplayer=Rook\n");
  // argv needs writable characters, so the arguments live in local strings and not in literals.
  std::string arg0 = "game", arg1 = "-lobby";
  char* argv[] = {arg0.data(), arg1.data(), path.data(), nullptr};
  // Parsing is the one link between the file and the lobby: no path is passed to the lobby object
  // created afterwards.
  ParseCommandLine(3, argv);
  std::unique_ptr<DirectPlayLobby> lobby;
  ASSERT_EQ(DirectPlayLobbyCreate(TestSettings(), &lobby), DP_OK);
  Connection c;
  ASSERT_EQ(lobby->GetConnectionSettings(0, &c), DP_OK);
  EXPECT_EQ(c.flags, DPLCONNECTION_JOINSESSION);
  EXPECT_EQ(c.address, "127.0.0.1:2500");
  EXPECT_EQ(c.session.sessionName, "Big Game");
  EXPECT_EQ(c.session.maxPlayers, 12u);
  EXPECT_EQ(c.player.shortName, "Rook");
  // No line of the file names a provider, so TCP/IP has to be filled in without one.
  EXPECT_EQ(c.serviceProvider, DPSPGUID_TCPIP);
}

TEST_F(NetDpLobby, BadConnectionFilesAreRefusedWithTheReason) {
  // The cases are an unknown action, no action at all, a player limit that is not a number,
  // localhost as the address, an unknown setting and a line without "=".
  const char* bad[] = {"action=fly\n", "session=x\n", "action=create\nmaxplayers=many\n",
                       "action=create\naddress=localhost\n", "action=create\ncolour=red\n",
                       "action=create\nplayer\n"};
  for (const char* text : bad) {
    Connection c;
    std::string error;
    EXPECT_EQ(ReadConnectionFile(WriteFile("lobby_bad.txt", text), &c, &error), DPERR_INVALIDPARAMS) << text;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  Connection c;
  EXPECT_EQ(ReadConnectionFile("/nonexistent/lobby.txt", &c, &error), DPERR_INVALIDPARAMS);
  SetLobbyConnectionFile(WriteFile("lobby_bad2.txt", "action=maybe\n").c_str());
  std::unique_ptr<DirectPlayLobby> lobby;
  DirectPlayLobbyCreate(TestSettings(), &lobby);
  // Through the lobby a bad file gives DPERR_INVALIDPARAMS, which keeps it apart from
  // DPERR_NOTLOBBIED for no file.
  EXPECT_EQ(lobby->GetConnectionSettings(0, &c), DPERR_INVALIDPARAMS);
}

TEST_F(NetDpLobby, ConnectCreatesOrJoinsTheSessionOfTheConnection) {
  std::unique_ptr<DirectPlayLobby> hostLobby, joinLobby;
  DirectPlayLobbyCreate(TestSettings(), &hostLobby);
  DirectPlayLobbyCreate(TestSettings(), &joinLobby);
  Connection create;
  create.flags = DPLCONNECTION_CREATESESSION;
  create.session = Desc("Lobbied", 8);
  ASSERT_EQ(hostLobby->SetConnectionSettings(0, 0, create), DP_OK);
  std::unique_ptr<DirectPlay> host, member;
  ASSERT_EQ(hostLobby->Connect(0, &host), DP_OK);
  // The joiner copies the host's session description, so both sides ask for the same name; just
  // the action and the address differ.
  Connection join = create;
  join.flags = DPLCONNECTION_JOINSESSION;
  join.address = "127.0.0.1";
  ASSERT_EQ(joinLobby->SetConnectionSettings(0, 0, join), DP_OK);
  ASSERT_EQ(joinLobby->Connect(0, &member), DP_OK);
  // The two members are the host and the joiner.
  EXPECT_EQ(member->MemberCount(), 2u);
  // With a name that nobody hosts, the join must fail and leave the output pointer empty, although
  // a session is still running at that address.
  join.session.sessionName = "Nobody's";
  joinLobby->SetConnectionSettings(0, 0, join);
  std::unique_ptr<DirectPlay> none;
  EXPECT_EQ(joinLobby->Connect(0, &none), DPERR_NOSESSIONS);
  EXPECT_FALSE(none);
}

}  // namespace
