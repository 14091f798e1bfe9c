// vantorctl's --json output against rw4000-sim: one JSON document that holds
// exactly what the text output shows.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/json_output.h"
#include "processes.h"
#include "status_shape.h"
#include "support/loopback_addresses.h"
#include "test_files.h"

using namespace vantor;
using namespace vantor::e2e;
using Json = nlohmann::ordered_json;

using namespace vantor::test;

// The text output's names in the same order, the version without the device's
// leading space and every number a JSON number.
TEST(JsonE2E, StatusIsOneObjectOfTheTextOutputsNamesWithNumbersAsNumbers) {
  SimProcess sim(loopback::kJsonE2e.host(0));
  ASSERT_TRUE(sim.ready());
  const CtlResult r = runCtl({"--host", loopback::kJsonE2e.host(0), "status", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Json d = Json::parse(r.out);
  ASSERT_TRUE(d.is_object());
  std::vector<std::string> names;
  for (const auto& [name, value] : d.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Version", "Status", "ComStat", "Port2", "Peso",
                                             "TimPes", "ErrorApp", "WebDeb"}));
  ASSERT_TRUE(d["Version"].is_string());
  EXPECT_EQ(d["Version"].get<std::string>().rfind("RW40", 0), 0u) << r.out;
  // A list of `count` integers written as the text output writes it.
  const auto joined = [&d](const char* name, size_t count, const char* numberFormat) {
    const Json& list = d[name];
    EXPECT_TRUE(list.is_array() && list.size() == count) << name << ": " << list.dump();
    std::string text;
    for (const Json& n : list) {
      EXPECT_TRUE(n.is_number_integer()) << name;
      char number[16];
      std::snprintf(number, sizeof number, numberFormat, n.get<int>());
      text += (text.empty() ? "" : " ") + std::string(number);
    }
    return text;
  };
  const Json& status = d["Status"];
  for (const char* name : {"Ls", "T", "Rs", "St"})
    EXPECT_TRUE(status[name].is_number_unsigned()) << name << ": " << status.dump();
  EXPECT_TRUE(d["TimPes"].is_number_unsigned());
  EXPECT_TRUE(d["ErrorApp"].is_number_unsigned());
  // Written back as the text output, the numbers give its shape.
  const std::string asText =
      "Version:  " + d["Version"].get<std::string>() + "\nStatus: Ls " + status["Ls"].dump() +
      " T " + status["T"].dump() + " Rs " + status["Rs"].dump() + " St " + status["St"].dump() +
      "\nComStat: " + joined("ComStat", 4, "%d") + "\nPort2: " + joined("Port2", 4, "%X") +
      "\nPeso: " + joined("Peso", 6, "%d") + "\nTimPes: " + d["TimPes"].dump() +
      "\nErrorApp: " + d["ErrorApp"].dump() + "\nWebDeb: " + joined("WebDeb", 4, "%x") + "\n";
  EXPECT_TRUE(looksLikeStatusOutput(asText)) << asText;
}

TEST(JsonE2E, ParamsShowHoldsEveryTableAndParameterOfTheTextOutput) {
  SimProcess sim(loopback::kJsonE2e.host(1));
  ASSERT_TRUE(sim.ready());
  const CtlResult text = runCtl({"--host", loopback::kJsonE2e.host(1), "params", "show"});
  const CtlResult json = runCtl({"--host", loopback::kJsonE2e.host(1), "params", "show", "--json"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const Json document = Json::parse(json.out);
  std::string asText;
  for (const Json& table : document.at("tables")) {
    asText += table.at("name").get<std::string>() + "\n";
    for (const Json& p : table.at("parameters")) {
      asText += "\t" + p.at("name").get<std::string>() + "\t" +
                std::to_string(p.at("value").get<uint32_t>()) + "\t" +
                p.at("unit").get<std::string>() + "\t" +
                std::to_string(p.at("min").get<uint32_t>()) + "\t" +
                std::to_string(p.at("max").get<uint32_t>()) + "\t" +
                std::to_string(p.at("default").get<uint32_t>()) + "\n";
    }
  }
  EXPECT_EQ(asText, text.out);
}

// A device's texts are in its own code page; a byte that is not UTF-8 must
// not end the command.
TEST(JsonE2E, ProductsAndUsersHoldWhatTheTextOutputsShow) {
  SimProcess sim(loopback::kJsonE2e.host(2));
  ASSERT_TRUE(sim.ready());
  const CtlResult text = runCtl({"--host", loopback::kJsonE2e.host(2), "products", "show"});
  const CtlResult json =
      runCtl({"--host", loopback::kJsonE2e.host(2), "products", "show", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto products = nlohmann::json::parse(json.out);
  // The text's header line is the fields; each of its product lines, the
  // product's values in the fields' order.
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), products.at("products").size() + 1);
  std::string header;
  for (const auto& f : products.at("fields"))
    header += (header.empty() ? "" : "\t") + f.get<std::string>();
  EXPECT_EQ(lines[0], header);
  const auto& last = products.at("products").back();
  std::string row;
  for (const auto& f : products.at("fields")) {
    const auto& v = last.at(f.get<std::string>());
    row += (row.empty() ? "" : "\t") + (v.is_string() ? v.get<std::string>() : v.dump());
  }
  EXPECT_EQ(lines.back(), row);

  const CtlResult users = runCtl({"--host", loopback::kJsonE2e.host(2), "users", "show", "--json"});
  ASSERT_EQ(users.exitCode, 0) << users.err;
  const auto accounts = nlohmann::json::parse(users.out);
  ASSERT_EQ(accounts.size(), 10u);
  EXPECT_EQ(accounts[0].at("slot"), 1);
  EXPECT_FALSE(accounts[0].contains("password"));
}

// A product text in the device's code page: the product file keeps its bytes
// through an import and an export, and the JSON shows its characters (0xC7
// "Ç", 0x80 "€", the undefined byte 0x81 as "\u0081"), never U+FFFD.
TEST(JsonE2E, ADeviceTextShowsItsCharactersAndTheProductFileKeepsItsBytes) {
  const char* host = loopback::kJsonE2e.host(3);
  SimProcess sim(host);
  ASSERT_TRUE(sim.ready());
  QTemporaryDir dir;
  const QString saved = dir.filePath("prod.csv"), edited = dir.filePath("edited.csv"),
                again = dir.filePath("again.csv");
  CtlResult r = runCtl({"--host", host, "products", "export", saved});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string file = readFile(saved);
  const std::string before = "\nDescricao;Arroz tipo 1, 250 g;";
  const size_t at = file.find(before);
  ASSERT_NE(at, std::string::npos);
  std::string changed = file;
  changed.replace(at, before.size(), "\nDescricao;A\xE7\xFA\xC7\x81\x80\xFF;");
  writeFile(edited, changed);
  r = runCtl({"--host", host, "products", "import", edited});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = runCtl({"--host", host, "products", "export", again});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(again), changed);

  r = runCtl({"--host", host, "products", "show", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"Descricao\": \"A\xC3\xA7\xC3\xBA\xC3\x87\\u0081\xE2\x82\xAC\xC3\xBF\""),
            std::string::npos)
      << r.out.substr(0, 600);
  EXPECT_EQ(Json::parse(r.out).at("products").at(0).at("Descricao").get<std::string>(),
            "A\xC3\xA7\xC3\xBA\xC3\x87\xC2\x81\xE2\x82\xAC\xC3\xBF");
  EXPECT_EQ(r.out.find("\xEF\xBF\xBD"), std::string::npos);  // no U+FFFD anywhere
}

TEST(JsonOutput, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  EXPECT_EQ(jsonText(Json{{"name", std::string("Usu\xE1rio")}}),
            "{\n  \"name\": \"Usu\xEF\xBF\xBDrio\"\n}");
  EXPECT_EQ(jsonText(Json{{"name", "Usu\xC3\xA1rio"}}), "{\n  \"name\": \"Usu\xC3\xA1rio\"\n}");
}
