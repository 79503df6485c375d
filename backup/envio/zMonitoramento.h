#pragma once
#include <QString>
#include <optional>

// "URL de monitoramento": um GET no fim de cada execução, para um monitor do tipo "dead man's
// switch" (healthchecks.io e outros), que alerta quando o aviso não chega: a URL como está num
// sucesso, com "/fail" no fim do caminho numa falha. O aviso nunca falha nem segura a execução.

inline const QString LegendaUrlMonitoramento = QStringLiteral("URL de monitoramento");
// Tempo máximo do aviso inteiro (conexão, TLS e resposta), em milissegundos.
inline constexpr long TempoAvisoMonitoramento = 10000;

// Vazia serve (nenhum aviso); senão http:// ou https:// com um host, sem espaços nem controles.
std::optional<QString> ProblemaUrlMonitoramento(const QString &_AUrl);

// A URL do aviso: a dada num sucesso; numa falha, "/fail" acrescentado ao caminho (antes da
// consulta), sem dobrar a barra.
QString UrlAvisoMonitoramento(const QString &_AUrl, bool _ASucesso);

// Faz o GET e devolve o que houve, para o registro da execução: "avisado sucesso (HTTP 200)",
// "avisado falha (HTTP 200)" ou "não avisado: ...". O texto nunca traz a URL (o caminho é a
// chave do monitor), só o host. Uma URL vazia não faz nada e devolve vazio.
QString AvisarMonitoramento(const QString &_AUrl, bool _ASucesso, long _ATempoMs = TempoAvisoMonitoramento);
