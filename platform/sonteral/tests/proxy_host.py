#!/usr/bin/env python3
"""Runs one real proxy server on a loopback address for a connection test, and stops it.

    proxy_host.py KIND ADDRESS WORKDIR [USER PASSWORD]

KIND is "socks" (danted: SOCKS 4 and 5) or "http" (tinyproxy: HTTP CONNECT). With USER and
PASSWORD the proxy insists on them (SOCKS 5 user/password, HTTP Basic authorisation).

The server listens on a free port of ADDRESS. When it accepts connections, WORKDIR/ready is
written with the port. The server is stopped, and this script ends, when WORKDIR/stop appears or
after LIFETIME seconds, whichever comes first, so a test that dies leaves nothing running.
Everything (configuration, log) stays inside WORKDIR.

danted checks user names and passwords against the system's account files. So that nothing of
the system is touched, it runs in a mount namespace of its own in which /etc/passwd and
/etc/shadow are copies holding one extra account.
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import time

LIFETIME = 90


def free_port(address):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((address, 0))
        return s.getsockname()[1]


def accepts(address, port):
    try:
        with socket.create_connection((address, port), timeout=0.2):
            return True
    except OSError:
        return False


def socks_command(address, port, workdir, user, password):
    conf = os.path.join(workdir, "danted.conf")
    method = "username" if user else "none"
    with open(conf, "w") as f:
        f.write(
            f"logoutput: {os.path.join(workdir, 'danted.log')}\n"
            f"internal: {address} port = {port}\n"
            f"external: {address}\n"
            f"socksmethod: {method}\n"
            "clientmethod: none\n"
            + ("user.privileged: root\nuser.unprivileged: root\n" if os.geteuid() == 0 or user else "")
            + "client pass { from: 0.0.0.0/0 to: 0.0.0.0/0 }\n"
            f"socks pass {{ from: 0.0.0.0/0 to: 0.0.0.0/0 socksmethod: {method} }}\n"
        )
    danted = shutil.which("danted") or "/usr/sbin/danted"
    if not user:
        return [danted, "-f", conf, "-N", "1"]
    # A private view of the account files with the test account added.
    digest = subprocess.run(["openssl", "passwd", "-6", password], check=True,
                            capture_output=True, text=True).stdout.strip()
    passwd = os.path.join(workdir, "passwd")
    shadow = os.path.join(workdir, "shadow")
    shutil.copyfile("/etc/passwd", passwd)
    with open(passwd, "a") as f:
        f.write(f"{user}:x:47011:47011::/nonexistent:/usr/sbin/nologin\n")
    with open(shadow, "w") as f:
        f.write(f"root:*:19000:0:99999:7:::\n{user}:{digest}:19000:0:99999:7:::\n")
    script = (f'mount --bind "{passwd}" /etc/passwd && mount --bind "{shadow}" /etc/shadow '
              f'&& exec "{danted}" -f "{conf}" -N 1')
    unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
    return unshare + ["sh", "-c", script]


def http_command(address, port, workdir, user, password):
    conf = os.path.join(workdir, "tinyproxy.conf")
    with open(conf, "w") as f:
        f.write(
            f"Port {port}\n"
            f"Listen {address}\n"
            "Timeout 30\n"
            f"LogFile \"{os.path.join(workdir, 'tinyproxy.log')}\"\n"
            "LogLevel Info\n"
            "MaxClients 20\n"
            "Allow 127.0.0.0/8\n"
            "DisableViaHeader Yes\n"
        )
        if user:
            f.write(f"BasicAuth {user} {password}\n")
        if os.geteuid() == 0:
            f.write("User root\nGroup root\n")
    tinyproxy = shutil.which("tinyproxy") or "/usr/bin/tinyproxy"
    return [tinyproxy, "-d", "-c", conf]


def main():
    if len(sys.argv) not in (4, 6):
        print(__doc__, file=sys.stderr)
        return 2
    kind, address, workdir = sys.argv[1:4]
    user, password = (sys.argv[4], sys.argv[5]) if len(sys.argv) == 6 else ("", "")
    os.makedirs(workdir, exist_ok=True)
    for name in ("ready", "stop"):
        if os.path.exists(os.path.join(workdir, name)):
            os.remove(os.path.join(workdir, name))
    port = free_port(address)
    build = socks_command if kind == "socks" else http_command
    command = build(address, port, workdir, user, password)
    with open(os.path.join(workdir, "server.out"), "w") as out:
        server = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + LIFETIME
    try:
        while not accepts(address, port):
            if server.poll() is not None or time.monotonic() > deadline:
                with open(os.path.join(workdir, "ready"), "w") as f:
                    f.write("0\n")
                return 1
            time.sleep(0.05)
        with open(os.path.join(workdir, "ready.tmp"), "w") as f:
            f.write(f"{port}\n")
        os.replace(os.path.join(workdir, "ready.tmp"), os.path.join(workdir, "ready"))
        while time.monotonic() < deadline and server.poll() is None:
            if os.path.exists(os.path.join(workdir, "stop")):
                break
            time.sleep(0.05)
    finally:
        if server.poll() is None:
            os.killpg(server.pid, signal.SIGTERM)
            try:
                server.wait(timeout=3)
            except subprocess.TimeoutExpired:
                os.killpg(server.pid, signal.SIGKILL)
                server.wait()
        with open(os.path.join(workdir, "gone"), "w") as f:
            f.write("1\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
