#include "backup/envio/zMonitoramento.h"
#include "backup/execucao/zJobBackup.h"

#include <gtest/gtest.h>

namespace {

TEST(Monitoramento, EnderecosQueServemEOsQueNao)
{
    const struct
    {
        const char *url;
        bool serve;
    } casos[] = {
        {"", true},
        {"https://hc-ping.com/5f1c0a3e-0000-4000-8000-000000000000", true},
        {"http://127.0.0.1:8080/ping/abc", true},
        {"HTTPS://Monitor.Exemplo/x?rid=1", true},
        {"ftp://monitor.exemplo/x", false},
        {"file:///etc/passwd", false},
        {"hc-ping.com/abc", false},
        {"https://", false},
        {"https://usuario:senha@monitor.exemplo/x", false},
        {"https://monitor.exemplo/a b", false},
        {"https://monitor.exemplo/a\nHost: outro", false},
    };
    for (const auto &c : casos) {
        const auto p = ProblemaUrlMonitoramento(QString::fromUtf8(c.url));
        EXPECT_EQ(!p.has_value(), c.serve) << c.url;
        if (p) {
            EXPECT_TRUE(p->startsWith(QStringLiteral("Valor inválido em \"URL de monitoramento\""))) << c.url;
            EXPECT_FALSE(p->contains(zChavesJob::UrlMonitoramento)) << c.url;
        }
    }
}

TEST(Monitoramento, FalhaAcrescentaFailAoCaminho)
{
    const struct
    {
        const char *url, *falha;
    } casos[] = {
        {"https://hc-ping.com/abc", "https://hc-ping.com/abc/fail"},
        {"https://hc-ping.com/abc/", "https://hc-ping.com/abc/fail"},
        {"https://monitor.exemplo", "https://monitor.exemplo/fail"},
        {"http://127.0.0.1:8080/p?rid=7", "http://127.0.0.1:8080/p/fail?rid=7"},
        {"https://m.exemplo/p%20q", "https://m.exemplo/p%20q/fail"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(UrlAvisoMonitoramento(QString::fromUtf8(c.url), true), QString::fromUtf8(c.url));
        EXPECT_EQ(UrlAvisoMonitoramento(QString::fromUtf8(c.url), false), QString::fromUtf8(c.falha)) << c.url;
    }
    EXPECT_EQ(AvisarMonitoramento(QString(), false), QString()) << "sem URL, nenhum aviso";
}

} // namespace
