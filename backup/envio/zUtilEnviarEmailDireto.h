#pragma once
#include <QString>
#include <cstdint>

// Envia um e-mail por SMTP, numa só conexão. Servidor "nome[:porta]" (25 por padrão); login
// só com usuário. Listas de endereços com "," ou ";". Sem "para", vale a cópia oculta e depois
// a cópia; sem nenhuma, nada é enviado. Anexos: caminhos separados por ";". Com tamanho de
// peça, arquivos maiores vão cortados em peças espalhadas por quantas mensagens precisar, e
// as peças são apagadas depois do envio; numa falha elas ficam. Erros (conexão, login,
// destinatário ou remetente recusado, arquivo ilegível) saem como exceção, já com a conexão
// fechada. Na porta 465 a conexão é TLS desde o começo; nas outras, STARTTLS quando o servidor
// oferece, sem TLS só quando não oferece.
inline constexpr int PortaSMTPComTLS = 465;

void EnviarEmailDireto(const QString &_AServidor, const QString &_AUsuario, const QString &_ASenha,
                       const QString &_ARemetente, const QString &_APara, const QString &_ACopiaOculta,
                       const QString &_ACopia, const QString &_AResponderPara, const QString &_AAssunto,
                       const QString &_ACorpo, const QString &_AAnexos, const QString &_ATipoConteudo,
                       int64_t _ATamanhoPeca);
