#!/usr/bin/env python3
"""Confere as regras de inclusão entre as pastas e falha com a linha que as quebra.

platform <- shared <- programas; em backup/, só janela/ usa widgets, e as pastas de baixo
usam execucao/ (e a si mesmas), nunca umas às outras nem a janela; motor/ usa as de baixo,
nunca a janela.
Uso: conferir-camadas.py RAIZ [PASTA_QTWIDGETS]
"""
import os
import re
import sys

raiz = sys.argv[1]
pasta_widgets = sys.argv[2] if len(sys.argv) > 2 else ''
widgets = set(os.listdir(pasta_widgets)) if os.path.isdir(pasta_widgets) else set()

BAIXO = ('execucao', 'firebird', 'compactacao', 'envio', 'retencao', 'agenda')
PROGRAMAS = ('backup', 'dbmender', 'sqlshell')
inclusao = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def eh_widget(alvo):
    nome = alvo.split('/')[-1]
    return alvo.startswith('QtWidgets/') or nome in widgets


def recusa(rel, alvo, aspas):
    """O motivo da recusa de incluir alvo em rel, ou None."""
    partes = rel.split('/')
    topo = partes[0]
    if aspas:
        destino = alvo.split('/')[0]
        # platform/ferramentas/ são programas pequenos (zConfigValor): usam shared/ também.
        ferramenta = rel.startswith('platform/ferramentas/')
        if topo == 'platform' and destino != 'platform' and not (ferramenta and destino == 'shared'):
            return 'platform/ não usa outras pastas'
        if topo == 'shared' and destino in PROGRAMAS:
            return 'shared/ não usa os programas'
        if topo in PROGRAMAS and destino in PROGRAMAS and destino != topo:
            return 'um programa não usa outro'
        if topo == 'shared' and len(partes) > 1 and partes[1] != 'widgets' \
                and alvo.startswith('shared/widgets/'):
            return 'shared/ sem widgets não usa shared/widgets/'
        if topo == 'backup' and len(partes) > 2 and partes[1] in BAIXO:
            d = alvo.split('/')
            if d[0] == 'backup' and len(d) > 2 and d[1] not in ('execucao', partes[1]):
                return f'backup/{partes[1]}/ só usa backup/execucao/ e a si mesma'
            if alvo.startswith('shared/widgets/'):
                return f'backup/{partes[1]}/ não usa widgets'
        if topo == 'backup' and len(partes) > 2 and partes[1] == 'motor':
            if alvo.startswith('backup/janela/'):
                return 'backup/motor/ não usa a janela'
            if alvo.startswith('shared/widgets/'):
                return 'backup/motor/ não usa widgets'
    elif eh_widget(alvo):
        if topo == 'platform' or (topo == 'shared' and (len(partes) < 3 or partes[1] != 'widgets')):
            return 'widgets só em shared/widgets/ e nos programas'
        if topo == 'backup' and len(partes) > 2 and partes[1] != 'janela':
            return 'em backup/ só janela/ usa widgets'
    return None


erros = []
for topo in ('platform', 'shared') + PROGRAMAS:
    for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
        for nome in sorted(arquivos):
            if not nome.endswith(('.h', '.cpp')):
                continue
            caminho = os.path.join(pasta, nome)
            rel = os.path.relpath(caminho, raiz)
            with open(caminho, encoding='utf-8', errors='replace') as f:
                for n, linha in enumerate(f, 1):
                    m = inclusao.match(linha)
                    if not m:
                        continue
                    motivo = recusa(rel, m.group(2), m.group(1) == '"')
                    if motivo:
                        erros.append(f'{rel}:{n}: {linha.strip()}  ({motivo})')
for e in erros:
    print(e)
sys.exit(1 if erros else 0)
