#!/usr/bin/env python3
"""A hostile home router for the network lab: it answers SSDP on the LAN, serves a UPnP
description and SOAP answers, and speaks NAT-PMP, in one of these manners:

  slow-delete   a working gateway whose answer to DeletePortMapping comes a byte every 2 s
  flood         3,000 SSDP answers to each search, each naming a description that never comes
  bad-port      AddPortMapping refused with 718, then AddAnyPortMapping's NewReservedPort "abc"
  natpmp-0      no UPnP; NAT-PMP grants every forwarding a lifetime of 0 seconds
  natpmp-1      the same with 1 second

  hostile_router.py MANNER LAN_ADDRESS LOG

Each question it is asked is a line of LOG: "search", "description", "action NAME",
"natpmp address", "natpmp mapping LIFETIME", "natpmp removal"; "ready" once it listens."""
import socket
import struct
import sys
import threading
import time

manner, lan, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
log_lock = threading.Lock()
log_file = open(log_path, "a", buffering=1)


def log(line):
    with log_lock:
        log_file.write(line + "\n")


ENVELOPE = ('<?xml version="1.0"?>\r\n<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>')
DESCRIPTION = (
    '<?xml version="1.0"?>\r\n<root xmlns="urn:schemas-upnp-org:device-1-0"><specVersion><major>1</major>'
    '<minor>0</minor></specVersion><device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1'
    '</deviceType><deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>'
    '<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>'
    '<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId><controlURL>/ctl/CmnIfCfg</controlURL>'
    '<eventSubURL>/evt/CmnIfCfg</eventSubURL><SCPDURL>/WANCfg.xml</SCPDURL></service></serviceList>'
    '<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>'
    '<serviceList><service><serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>'
    '<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId><controlURL>/ctl/IPConn</controlURL>'
    '<eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList>'
    '</device></deviceList></device></deviceList></device></root>\r\n')


def http(status, body):
    body = body.encode()
    return (f"HTTP/1.1 {status}\r\nContent-Type: text/xml\r\nContent-Length: {len(body)}\r\n"
            f"Connection: close\r\n\r\n").encode() + body


def success(action, values=()):
    inner = "".join(f"<{name}>{value}</{name}>" for name, value in values)
    return http("200 OK", ENVELOPE + f'<u:{action}Response xmlns:u="urn:schemas-upnp-org:service:'
                f'WANIPConnection:1">{inner}</u:{action}Response></s:Body></s:Envelope>\r\n')


def fault(code):
    return http("500 Internal Server Error", ENVELOPE + "<s:Fault><faultcode>s:Client</faultcode><faultstring>"
                "UPnPError</faultstring><detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>"
                f"{code}</errorCode><errorDescription>refused</errorDescription></UPnPError></detail></s:Fault>"
                "</s:Body></s:Envelope>\r\n")


def answer_of(action):
    if action == "GetStatusInfo":
        return success(action, [("NewConnectionStatus", "Connected"), ("NewLastConnectionError", "ERROR_NONE"),
                                ("NewUptime", "100")])
    if action == "GetExternalIPAddress":
        return success(action, [("NewExternalIPAddress", "11.22.33.44")])
    if manner == "bad-port" and action == "AddPortMapping":
        return fault("718")
    if manner == "bad-port" and action == "AddAnyPortMapping":
        return success(action, [("NewReservedPort", "abc")])
    return success(action)


def serve_connection(connection):
    with connection:
        request = b""
        while b"\r\n\r\n" not in request:
            got = connection.recv(4096)
            if not got:
                return
            request += got
        head, _, body = request.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n"):
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":", 1)[1])
        while len(body) < length:
            got = connection.recv(4096)
            if not got:
                return
            body += got
        if head.startswith(b"GET "):
            log("description")
            if manner == "flood":
                # The description never comes: the connection is kept open, silent.
                while connection.recv(4096):
                    pass
                return
            connection.sendall(http("200 OK", DESCRIPTION))
            return
        action = head.split(b"#", 1)[1].split(b'"', 1)[0].decode()
        log("action " + action)
        answer = answer_of(action)
        if manner == "slow-delete" and action == "DeletePortMapping":
            for byte in answer:
                connection.sendall(bytes([byte]))
                time.sleep(2)
            return
        connection.sendall(answer)


def serve_http(listener):
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve_connection, args=(connection,), daemon=True).start()


def serve_ssdp(group, port):
    while True:
        datagram, sender = group.recvfrom(2048)
        if not datagram.startswith(b"M-SEARCH") or manner.startswith("natpmp"):
            continue
        log("search")
        count = 3000 if manner == "flood" else 1
        for n in range(count):
            path = f"/desc/{n}.xml" if manner == "flood" else "/rootDesc.xml"
            answer = ("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: urn:schemas-upnp-org:device:"
                      "InternetGatewayDevice:1\r\nUSN: uuid:lab\r\nEXT:\r\n"
                      f"LOCATION: http://{lan}:{port}{path}\r\n\r\n").encode()
            group.sendto(answer, sender)


def serve_natpmp(gateway):
    lifetime = {"natpmp-0": 0, "natpmp-1": 1}.get(manner)
    while True:
        question, sender = gateway.recvfrom(64)
        if lifetime is None:
            continue
        if question[:2] == b"\x00\x00":
            log("natpmp address")
            gateway.sendto(b"\x00\x80\x00\x00" + struct.pack(">I", 100) + socket.inet_aton("11.22.33.44"), sender)
        elif len(question) == 12 and question[1] == 1:
            internal, external, asked = struct.unpack(">HHI", question[4:12])
            log("natpmp removal" if asked == 0 else f"natpmp mapping {asked}")
            granted = 0 if asked == 0 else lifetime
            gateway.sendto(b"\x00\x81\x00\x00" + struct.pack(">IHHI", 100, internal, external if asked else 0,
                                                              granted), sender)


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind((lan, 0))
listener.listen(64)
group = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
group.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
group.bind(("0.0.0.0", 1900))
group.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton("239.255.255.250") + socket.inet_aton(lan))
gateway = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
gateway.bind((lan, 5351))
threading.Thread(target=serve_http, args=(listener,), daemon=True).start()
threading.Thread(target=serve_ssdp, args=(group, listener.getsockname()[1]), daemon=True).start()
threading.Thread(target=serve_natpmp, args=(gateway,), daemon=True).start()
log("ready")
threading.Event().wait()
