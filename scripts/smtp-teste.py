#!/usr/bin/python3
"""Servidor SMTP dos testes (aiosmtpd) em 127.0.0.1, numa porta livre.

Uso: /usr/bin/python3 scripts/smtp-teste.py PASTA [--usuario U --senha S]
         [--recusar ENDERECO ...] [--recusar-remetente ENDERECO ...] [--derrubar N]
         [--certificado PEM --chave PEM [--tls-implicito]] [--porta N]

Quando está pronto grava PASTA/porta. Cada mensagem aceita vira, em PASTA/mensagens/:
N.eml (como chegou), N.json (envelope, conexão, cabeçalhos, assunto, corpo e anexos já
decodificados como um leitor de e-mail os vê) e N/ com os anexos, na ordem (0, 1, ...).
Com --usuario o login é obrigatório (sem TLS: é só o teste). Com --derrubar N a conexão cai
ao chegar a N-ésima mensagem, que não é guardada. Com --certificado o servidor oferece
STARTTLS sem exigi-lo (com --tls-implicito, TLS desde a conexão); cada AUTH que chega vira uma
linha de PASTA/autenticacoes ("tls" ou "texto"), para os testes verem que nenhuma senha veio
sem TLS. Roda até receber SIGTERM.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import json
import logging
import os
import signal
import ssl
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Caixa:
    def __init__(self, pasta, recusar, recusar_remetente, derrubar):
        self.pasta = os.path.join(pasta, "mensagens")
        os.makedirs(self.pasta, exist_ok=True)
        self.recusar = {e.lower() for e in recusar}
        self.recusar_remetente = {e.lower() for e in recusar_remetente}
        self.n = 0
        self.recebidas = 0
        self.derrubar = derrubar

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.lower() in self.recusar_remetente:
            return "550 5.7.1 Remetente recusado"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.recusar:
            return "550 5.1.1 Destinatario recusado"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.recebidas += 1
        if self.recebidas == self.derrubar:
            # Queda no meio da conversa: a mensagem não é aceita e a conexão some.
            server.transport.abort()
            return "421 Queda simulada"
        self.n += 1
        base = os.path.join(self.pasta, str(self.n))
        bruto = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(bruto)
        msg = email.message_from_bytes(bruto, policy=email.policy.default)
        os.makedirs(base, exist_ok=True)
        anexos, corpo = [], None
        for parte in msg.walk():
            if parte.is_multipart():
                continue
            if parte.get_content_disposition() == "attachment":
                dados = parte.get_payload(decode=True) or b""
                caminho = os.path.join(base, str(len(anexos)))
                with open(caminho, "wb") as f:
                    f.write(dados)
                anexos.append({
                    "nome": parte.get_filename(),
                    "tipo": parte.get_content_type(),
                    "codificacao": parte.get("Content-Transfer-Encoding", ""),
                    "arquivo": caminho,
                    "tamanho": len(dados),
                })
            elif corpo is None and parte.get_content_maintype() == "text":
                corpo = parte.get_content()
        login = session.auth_data if session.authenticated else None
        info = {
            "remetente": envelope.mail_from,
            "destinatarios": envelope.rcpt_tos,
            "porta_cliente": session.peer[1],
            "ehlo": session.host_name,
            "login": login,
            "cabecalhos": {k: str(v) for k, v in msg.items()},
            "cabecalhos_brutos": [k for k in msg.keys()],
            "assunto": str(msg.get("Subject", "")),
            "corpo": corpo,
            "anexos": anexos,
            "defeitos": [str(d) for p in msg.walk() for d in p.defects],
        }
        with open(base + ".json", "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        return "250 Mensagem aceita"


class SMTPRegistrado(SMTP):
    """Anota, antes de tratar, se cada AUTH chegou por TLS."""

    def __init__(self, *args, pasta, implicito, **kwargs):
        super().__init__(*args, **kwargs)
        self.registro = os.path.join(pasta, "autenticacoes")
        self.implicito = implicito

    async def smtp_AUTH(self, arg):
        com_tls = self.implicito or self._tls_protocol is not None
        with open(self.registro, "a") as f:
            f.write("tls\n" if com_tls else "texto\n")
        return await super().smtp_AUTH(arg)


def contexto_tls(certificado, chave):
    c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    c.load_cert_chain(certificado, chave)
    return c


def autenticador(usuario, senha):
    def verificar(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == usuario
              and auth_data.password.decode() == senha)
        # handled=False: o próprio aiosmtpd responde 535 na recusa.
        return AuthResult(success=ok, handled=False, auth_data=usuario if ok else None)
    return verificar


async def principal(args):
    caixa = Caixa(args.pasta, args.recusar, args.recusar_remetente, args.derrubar)
    opcoes = dict(data_size_limit=None, auth_require_tls=False, hostname="zm-smtp-teste")
    if args.usuario:
        opcoes.update(authenticator=autenticador(args.usuario, args.senha or ""), auth_required=True)
    contexto = contexto_tls(args.certificado, args.chave) if args.certificado else None
    if contexto and not args.tls_implicito:
        opcoes.update(tls_context=contexto, require_starttls=False)
    implicito = bool(contexto and args.tls_implicito)
    laco = asyncio.get_running_loop()
    servidor = await laco.create_server(
        lambda: SMTPRegistrado(caixa, pasta=args.pasta, implicito=implicito, **opcoes),
        "127.0.0.1", args.porta, ssl=contexto if implicito else None)
    porta = servidor.sockets[0].getsockname()[1]
    temp = os.path.join(args.pasta, "porta.tmp")
    with open(temp, "w") as f:
        f.write(str(porta))
    os.replace(temp, os.path.join(args.pasta, "porta"))
    fim = laco.create_future()
    laco.add_signal_handler(signal.SIGTERM, fim.set_result, None)
    laco.add_signal_handler(signal.SIGINT, fim.set_result, None)
    await fim
    servidor.close()


if __name__ == "__main__":
    # Login sem TLS é de propósito aqui; o aviso só poluiria a saída dos testes.
    warnings.filterwarnings("ignore")
    # Um aperto de mão recusado (teste de certificado) sairia como traceback.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    a = argparse.ArgumentParser()
    a.add_argument("pasta")
    a.add_argument("--usuario")
    a.add_argument("--senha")
    a.add_argument("--recusar", action="append", default=[])
    a.add_argument("--recusar-remetente", action="append", default=[])
    a.add_argument("--derrubar", type=int, default=0)
    a.add_argument("--certificado")
    a.add_argument("--chave")
    a.add_argument("--tls-implicito", action="store_true")
    a.add_argument("--porta", type=int, default=0)
    asyncio.run(principal(a.parse_args()))
