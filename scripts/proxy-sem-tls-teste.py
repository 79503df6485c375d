#!/usr/bin/python3
"""Proxy dos testes que tira a oferta de TLS da conversa, como alguém no caminho faria.

Uso: /usr/bin/python3 scripts/proxy-sem-tls-teste.py PASTA PORTA_DO_SERVIDOR ftp|smtp

Escuta numa porta livre de 127.0.0.1 (gravada em PASTA/porta quando pronto) e repassa cada
conexão ao servidor em 127.0.0.1:PORTA_DO_SERVIDOR. No FTP, responde "500" ao AUTH TLS/SSL sem
repassá-lo; no SMTP, tira a linha STARTTLS da resposta ao EHLO. Tudo o que o cliente mandou vai
para PASTA/cliente.log, para o teste ver que nenhuma senha saiu. Roda até receber SIGTERM.
"""
import asyncio
import os
import re
import signal
import socket
import sys

pasta, porta_alvo, modo = sys.argv[1], int(sys.argv[2]), sys.argv[3]
registro = open(os.path.join(pasta, "cliente.log"), "ab", buffering=0)


async def do_cliente(leitor, servidor, cliente):
    while True:
        linha = await leitor.readline()
        if not linha:
            break
        registro.write(linha)
        if modo == "ftp" and re.match(rb"(?i)AUTH\s+(TLS|SSL)", linha):
            cliente.write(b"500 AUTH nao disponivel.\r\n")
            await cliente.drain()
            continue
        servidor.write(linha)
        await servidor.drain()
    servidor.close()


async def do_servidor(leitor, cliente):
    grupo = []
    while True:
        linha = await leitor.readline()
        if not linha:
            break
        if modo == "smtp" and re.match(rb"\d{3}[- ]", linha):
            grupo.append(linha)
            if linha[3:4] == b"-":
                continue
            linhas = [l for l in grupo if l[4:].strip().upper() != b"STARTTLS"]
            grupo = []
            if not linhas:
                continue
            linhas = [l[:3] + b"-" + l[4:] for l in linhas[:-1]] + [linhas[-1][:3] + b" " + linhas[-1][4:]]
            cliente.write(b"".join(linhas))
        else:
            cliente.write(linha)
        await cliente.drain()
    cliente.close()


async def atender(leitor_c, cliente):
    try:
        leitor_s, servidor = await asyncio.open_connection("127.0.0.1", porta_alvo)
    except OSError:
        cliente.close()
        return
    await asyncio.gather(do_cliente(leitor_c, servidor, cliente), do_servidor(leitor_s, cliente),
                         return_exceptions=True)


async def principal():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    servidor = await asyncio.start_server(atender, sock=s)
    fim = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, fim.set)
    temp = os.path.join(pasta, "porta.tmp")
    with open(temp, "w") as f:
        f.write(str(s.getsockname()[1]))
    os.rename(temp, os.path.join(pasta, "porta"))
    await fim.wait()
    servidor.close()


asyncio.run(principal())
