#pragma once
#include <QString>

// Integração com a área de trabalho e com a energia da máquina.

// Associação de tipo de arquivo do freedesktop (tipo MIME, .desktop, padrão em mimeapps.list).
void RegistrarExtensao(const QString &_AIcone, const QString &_ANomeTipo, const QString &_APrograma,
                       const QString &_AExtensao, const QString &_AParametrosImpressao);
// Abre ajuda/ + tópico (.html) da pasta do programa no navegador.
void AbrirAjuda(const QString &_ATopico);
// Hiberna (false) ou suspende (true) pelo systemd-logind, quando permitido.
void Hibernar(bool _ASuspender);
